#pragma once
// Reads the score text format described in assets/audio/README.md.
#include <map>
#include <string>
#include <vector>

#include "Score.h"

namespace qaudio {

struct Token {
    std::string text;
    int line = 0;
};

class ScoreParser {
public:
    // Parses a whole file; throws ScoreError naming the file and line of the first mistake.
    static Score ParseFile(const std::string& path);
    static Score ParseText(const std::string& text, const std::string& fileName);

private:
    struct Statement {
        std::vector<Token> head;  // tokens of the first line
        std::vector<Token> body;  // tokens of the indented continuation lines
    };

    struct PlayState {
        double beat = 0;
        double length = 1;  // default note length in beats
        int velocity = 90;
        int transpose = 0;
    };

    explicit ScoreParser(std::string fileName) : file(std::move(fileName)) {}

    void Run(const std::string& text);
    void Directive(const Statement& st);
    void ParseVoice(const Statement& st);
    void ParseLayer(const Statement& st);
    void Play(const std::vector<Token>& tokens, PlayState& state, Voice& voice, std::vector<std::string>& stack);
    double ParseLength(const std::string& lengthText, int line) const;
    int ParseKey(const std::string& name, int line, bool& drum) const;
    double Number(const Token& t, const std::string& text, double lo, double hi) const;
    [[noreturn]] void Error(int line, const std::string& what) const { Fail(file, line, what); }

    std::string file;
    Score score;
    std::map<std::string, std::vector<Token>> macros;
};

}  // namespace qaudio
