// The score language. Sections:
//   lexing       numbers, tokens, key=value pairs
//   files        ParseFile, ParseText, the line loop (Run)
//   directives   the statements that set up the score (Number, Directive)
//   voices       a voice line: lengths, keys, notes and rests (ParseVoice, ParseLength, ParseKey, Play)
//   layers       synthesised wave layers (ParseLayer)
#include "ScoreParser.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qaudio {

namespace {

// Built once on first use and shared by all parsers. ParseKey looks here before it tries pitch
// names, so a name added here hides any pitch spelled the same way.
const std::map<std::string, int>& DrumKeys() {
    static const std::map<std::string, int> keys = {
        {"kick2", 35},   {"kick", 36},     {"rim", 37},    {"snare", 38},   {"clap", 39},   {"snare2", 40},
        {"tomfl", 41},   {"hat", 42},      {"tomfh", 43},  {"phat", 44},    {"toml", 45},   {"ohat", 46},
        {"tomlm", 47},   {"tomhm", 48},    {"crash", 49},  {"tomh", 50},    {"ride", 51},   {"china", 52},
        {"bell", 53},    {"tamb", 54},     {"splash", 55}, {"cowbell", 56}, {"crash2", 57}, {"vibraslap", 58},
        {"ride2", 59},   {"bongoh", 60},   {"bongol", 61}, {"congam", 62},  {"congah", 63}, {"congal", 64},
        {"timbh", 65},   {"timbl", 66},    {"agogoh", 67}, {"agogol", 68},  {"cabasa", 69}, {"maracas", 70},
        {"whistle", 71}, {"whistlel", 72}, {"guiro", 73},  {"guirol", 74},  {"claves", 75}, {"blockh", 76},
        {"blockl", 77},  {"cuicam", 78},   {"cuica", 79},  {"trim", 80},    {"tri", 81},    {"shaker", 82},
    };
    return keys;
}

// Succeeds only if the whole string is one finite number, so "3x", "inf" and "nan" all fail.
// Rejecting NaN matters because it would slip through both range comparisons in Number. The output
// may be overwritten even when the result is false.
bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// Whole-string match as in ParseDouble, base 10, with an optional sign, which lets "$riff+12" pass
// its "+12" straight in. The limit of 100000 either way keeps the cast and later int arithmetic
// from overflowing; strtol clamps huge input to the ends of long, which this limit also rejects.
// On failure the output keeps its old value.
bool ParseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (end != s.c_str() + s.size() || v < -100000 || v > 100000) return false;
    out = static_cast<int>(v);
    return true;
}

// Splits one line into tokens; brackets stand alone, and a closing bracket keeps its suffix ("]/2", ")x4").
void Tokenize(const std::string& line, int lineNo, std::vector<Token>& out) {
    // Tokens are appended to what is already in the list, which is how continuation lines extend a
    // statement's body. No token is ever empty, so the parser may read the first character of any
    // token without a check.
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '[' || c == '(') {
            out.push_back({std::string(1, c), lineNo});
            ++i;
            continue;
        }
        // The first character is taken without testing it, so a closing bracket starts a token and
        // then collects its suffix. "[c4 e4]/2" becomes "[", "c4", "e4" and "]/2".
        size_t start = i++;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '[' &&
               line[i] != '(' && line[i] != ']' && line[i] != ')')
            ++i;
        out.push_back({line.substr(start, i - start), lineNo});
    }
}

struct KeyValue {
    std::string key, value;
};

// Splits at the first '='. Text with no '=' and text ending in its only '=' both give an empty
// value, which the voice and layer loops report as an error.
KeyValue SplitKeyValue(const std::string& s) {
    auto eq = s.find('=');
    if (eq == std::string::npos) return {s, ""};
    return {s.substr(0, eq), s.substr(eq + 1)};
}

}  // namespace

Score ScoreParser::ParseFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(path, 0, "cannot open the score");
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseText(ss.str(), path);
}

Score ScoreParser::ParseText(const std::string& text, const std::string& fileName) {
    ScoreParser p(fileName);
    p.score.file = fileName;
    p.Run(text);
    // The score is a member of a local object, so a plain return would copy it; the explicit move
    // hands over its voices and layers.
    return std::move(p.score);
}

// Works in stages: group lines into statements, apply every directive and macro, parse voices and
// layers in file order, then check rules that need the whole score. Code after an Error call, here
// and in the other methods, relies on Error not returning.
void ScoreParser::Run(const std::string& text) {
    std::vector<Statement> statements;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // A comment starts with '#' at the start of a line or after a space; f#4 is a note.
        for (size_t c = 0; c < line.size(); ++c) {
            if (line[c] == '#' && (c == 0 || line[c - 1] == ' ' || line[c - 1] == '\t')) {
                line.erase(c);
                break;
            }
        }
        // Blank lines are dropped after comments are cut and before the indentation test, so an
        // indented comment is neither a continuation nor an error. It also means that every
        // statement head holds at least one token, which the head[0] reads below depend on.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // Indentation alone decides: a line that starts with a space or tab feeds the body of the
        // latest statement, and any other line opens a new one.
        bool continuation = line[0] == ' ' || line[0] == '\t';
        if (continuation) {
            if (statements.empty()) Error(lineNo, "indented line with no statement above it");
            Tokenize(line, lineNo, statements.back().body);
        } else {
            statements.emplace_back();
            Tokenize(line, lineNo, statements.back().head);
        }
    }
    if (statements.empty()) Error(lineNo, "the score is empty");

    // Settings and macros first, so voices may use macros defined anywhere in the file.
    for (const auto& st : statements) {
        const std::string& word = st.head[0].text;
        if (word != "voice" && word != "layer") Directive(st);
    }
    // By now the meter is final, so bar lines in a voice are checked against it even if the meter
    // directive stands lower in the file.
    for (const auto& st : statements) {
        const std::string& word = st.head[0].text;
        if (word == "voice")
            ParseVoice(st);
        else if (word == "layer")
            ParseLayer(st);
    }
    if (score.voices.empty() && score.layers.empty()) Error(1, "the score has no voice and no layer");
    if (score.bars > 0 && score.seconds > 0) Error(1, "give either bars or seconds, not both");
    // The exclusivity test above has already run, so a loop that passes here has exactly one
    // source for its length.
    if (score.loop && score.bars == 0 && score.seconds == 0) Error(1, "a loop needs a length: bars or seconds");
    for (const auto& v : score.voices) {
        // With a bar count set, every voice must fill the piece exactly, using rests if need be.
        // For 8 bars in meter 4 that is 32 beats; a voice of 30 beats is reported as 7.5 bars. The
        // tolerance absorbs rounding from lengths such as triplets, which have no exact binary
        // form.
        if (score.bars > 0 && std::abs(v.length - score.LoopBeats()) > 1e-6) {
            std::ostringstream msg;
            msg << "voice " << v.name << " lasts " << v.length / score.meter << " bars but the piece is " << score.bars
                << " bars";
            Error(v.line, msg.str());
        }
    }
}

// Converts text, which may be just a part of the token, and quotes the full token in messages so
// the user sees what was written. Both limits are inclusive. Callers that need an int cast the
// result, which drops any fraction.
double ScoreParser::Number(const Token& t, const std::string& text, double lo, double hi) const {
    double v = 0;
    if (!ParseDouble(text, v)) Error(t.line, "'" + text + "' is not a number in '" + t.text + "'");
    if (v < lo || v > hi) {
        std::ostringstream msg;
        msg << "'" << t.text << "' is out of range " << lo << " to " << hi;
        Error(t.line, msg.str());
    }
    return v;
}

void ScoreParser::Directive(const Statement& st) {
    const Token& w = st.head[0];
    const auto& h = st.head;
    // Demands exactly n values on the head line and no continuation lines; the extra 1 is the
    // directive word itself. It has to run before h[1] and later entries are read.
    auto args = [&](size_t n) {
        if (h.size() != n + 1 || !st.body.empty())
            Error(w.line, "'" + w.text + "' takes " + std::to_string(n) + " value(s)");
    };
    if (w.text == "let") {
        if (h.size() < 2) Error(w.line, "'let' needs a name");
        const std::string& name = h[1].text;
        // Signs are kept out of names because Play cuts a macro call at the first '+' or '-' to
        // find its transposition.
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
            }))
            Error(w.line, "bad macro name '" + name + "'");
        if (macros.count(name)) Error(w.line, "macro '" + name + "' is defined twice");
        // The '=' is optional and dropped only when it stands as its own token, so "let riff = c4
        // e4" and "let riff c4 e4" store the same body. The tokens are kept unparsed and are
        // interpreted each time the macro is played, with the length and velocity in force at that
        // point.
        std::vector<Token> body(h.begin() + 2, h.end());
        if (!body.empty() && body[0].text == "=") body.erase(body.begin());
        body.insert(body.end(), st.body.begin(), st.body.end());
        macros[name] = body;
    } else if (w.text == "tempo") {
        args(1);
        score.tempo = Number(h[1], h[1].text, 20, 400);
    } else if (w.text == "meter") {
        args(1);
        score.meter = static_cast<int>(Number(h[1], h[1].text, 1, 16));
    } else if (w.text == "swing") {
        args(1);
        score.swing = Number(h[1], h[1].text, 0.5, 0.75);
    } else if (w.text == "humanize") {
        args(2);
        score.humanizeMs = Number(h[1], h[1].text, 0, 30);
        score.humanizeVelocity = static_cast<int>(Number(h[2], h[2].text, 0, 30));
    } else if (w.text == "bars") {
        args(1);
        score.bars = static_cast<int>(Number(h[1], h[1].text, 1, 512));
    } else if (w.text == "seconds") {
        args(1);
        score.seconds = Number(h[1], h[1].text, 0.01, 600);
    } else if (w.text == "loop") {
        args(0);
        score.loop = true;
    } else if (w.text == "tail") {
        args(1);
        score.tail = Number(h[1], h[1].text, 0, 20);
    } else if (w.text == "peak") {
        args(1);
        score.peakDb = Number(h[1], h[1].text, -30, -0.1);
    } else if (w.text == "loudness") {
        args(1);
        // Only this directive sets the flag and peak never clears it, so the two may come in
        // either order and both values are kept.
        score.levelled = true;
        score.loudnessLufs = Number(h[1], h[1].text, -40, -6);
    } else if (w.text == "fadein") {
        args(1);
        score.fadeIn = Number(h[1], h[1].text, 0, 2);
    } else if (w.text == "fadeout") {
        args(1);
        score.fadeOut = Number(h[1], h[1].text, 0.005, 3);
    } else if (w.text == "reverb") {
        args(4);
        score.roomSize = Number(h[1], h[1].text, 0, 1);
        score.damping = Number(h[2], h[2].text, 0, 1);
        score.width = Number(h[3], h[3].text, 0, 1);
        score.reverbLevel = Number(h[4], h[4].text, 0, 1);
    } else if (w.text == "chorus") {
        args(1);
        score.chorusLevel = Number(h[1], h[1].text, 0, 10);
    } else {
        Error(w.line, "unknown statement '" + w.text + "'");
    }
}

void ScoreParser::ParseVoice(const Statement& st) {
    const auto& h = st.head;
    if (h.size() < 2) Error(h[0].line, "'voice' needs a name");
    Voice v;
    v.name = h[1].text;
    // The head's line is kept for errors found later, such as the length check at the end of Run.
    v.line = h[0].line;
    for (const auto& other : score.voices)
        if (other.name == v.name) Error(v.line, "voice '" + v.name + "' is defined twice");
    for (size_t i = 2; i < h.size(); ++i) {
        const Token& t = h[i];
        if (t.text == "drums") {
            // Settings apply from left to right, so a bank=N after "drums" replaces this bank,
            // while one before it is overwritten. The drums flag stays set either way.
            v.drums = true;
            v.bank = 128;
            continue;
        }
        auto [key, value] = SplitKeyValue(t.text);
        if (value.empty()) Error(t.line, "expected key=value, got '" + t.text + "'");
        // Pan is written around a centre of 0 and stored as a controller value: -64 becomes 0, 0
        // becomes 64 and 63 becomes 127.
        if (key == "program")
            v.program = static_cast<int>(Number(t, value, 0, 127));
        else if (key == "bank")
            v.bank = static_cast<int>(Number(t, value, 0, 128));
        else if (key == "volume")
            v.volume = static_cast<int>(Number(t, value, 0, 127));
        else if (key == "pan")
            v.pan = static_cast<int>(Number(t, value, -64, 63)) + 64;
        else if (key == "reverb")
            v.reverb = static_cast<int>(Number(t, value, 0, 127));
        else if (key == "chorus")
            v.chorus = static_cast<int>(Number(t, value, 0, 127));
        else if (key == "level")
            v.level = Number(t, value, 0, 2);
        else if (key == "gate")
            v.gate = Number(t, value, 0.05, 4);
        else
            Error(t.line, "unknown voice setting '" + key + "'");
    }
    if (st.body.empty()) Error(v.line, "voice '" + v.name + "' has no notes");
    // Each voice starts from a fresh state and an empty macro stack, so a length or velocity set
    // in one voice never reaches the next.
    PlayState state;
    std::vector<std::string> stack;
    Play(st.body, state, v, stack);
    // The final beat position is the voice's length, so trailing rests count towards it.
    v.length = state.beat;
    score.voices.push_back(std::move(v));
}

// Returns beats, where a quarter is 1 beat whatever the meter. The text comes without its leading
// slash, and terms joined by '+' are added up: "2+8" is 2 + 0.5 = 2.5 beats, and "12" is a third
// of a beat.
double ScoreParser::ParseLength(const std::string& lengthText, int line) const {
    // "/4" quarter, "/8." dotted eighth, "/12" eighth triplet, "/2+8" half tied to an eighth.
    double total = 0;
    std::string rest = lengthText;
    std::istringstream parts(rest);
    std::string term;
    while (std::getline(parts, term, '+')) {
        size_t dots = 0;
        // Dots are counted off the end first, so that what remains is a plain integer for
        // ParseInt.
        while (!term.empty() && term.back() == '.') {
            term.pop_back();
            ++dots;
        }
        int n = 0;
        if (!ParseInt(term, n) || n <= 0 || n > 128) Error(line, "bad note length '/" + lengthText + "'");
        double beats = 4.0 / n;
        double add = beats;
        // Each dot adds half of the previous addition: "4." is 1 + 0.5 = 1.5 beats and "4.." is 1
        // + 0.5 + 0.25 = 1.75.
        for (size_t d = 0; d < dots; ++d) {
            add /= 2;
            beats += add;
        }
        total += beats;
    }
    // Catches an empty length, as in "c4/", where the loop above finds no term at all.
    if (total <= 0) Error(line, "bad note length '/" + lengthText + "'");
    return total;
}

int ScoreParser::ParseKey(const std::string& name, int line, bool& drum) const {
    // Drum names go first because many of them, such as "clap" or "bell", begin with a note letter
    // and would fail as pitches.
    auto it = DrumKeys().find(name);
    if (it != DrumKeys().end()) {
        drum = true;
        return it->second;
    }
    drum = false;
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (name.empty() || name[0] < 'a' || name[0] > 'g') Error(line, "unknown note '" + name + "'");
    // Semitones above c, so a and b sit at the top of the octave, not at its start.
    int key = steps[name[0] - 'a'];
    size_t i = 1;
    if (i < name.size() && name[i] == '#') {
        ++key;
        ++i;
    } else if (i + 1 < name.size() && name[i] == 'b' &&
               (std::isdigit(static_cast<unsigned char>(name[i + 1])) || name[i + 1] == '-')) {
        // A 'b' counts as a flat only when an octave follows it. In "bb2" the first b is the note
        // and the second the flat: 11 - 1 + 3 * 12 = 46.
        --key;
        ++i;
    }
    int octave = 0;
    if (!ParseInt(name.substr(i), octave) || octave < -1 || octave > 9)
        Error(line, "unknown note '" + name + "' (notes are like c4, f#3, bb2)");
    // Octave -1 starts at key 0, so c4 is 0 + 5 * 12 = 60. The check is still needed after the
    // octave test: "cb-1" gives -1 and "a9" gives 129.
    int midi = key + (octave + 1) * 12;
    if (midi < 0 || midi > 127) Error(line, "note '" + name + "' is outside the MIDI range");
    return midi;
}

// Walks the tokens from left to right, adding notes and controls to the voice and moving
// state.beat forward. Macros and groups call it again on a copy of the state. The stack holds the
// macros being expanded, outermost first.
void ScoreParser::Play(const std::vector<Token>& tokens, PlayState& state, Voice& voice,
                       std::vector<std::string>& stack) {
    auto addNote = [&](int key, bool drum, double beat, double len, int velocity, int line) {
        if (!drum) {
            // The range is tested again because a key that was valid as written may leave it once
            // shifted. Drum keys skip this, since shifting one would pick another instrument.
            key += state.transpose;
            if (key < 0 || key > 127) Error(line, "transposed note is outside the MIDI range");
        }
        // Accents are clamped rather than rejected: velocity 120 with one '!' gives 138, stored as
        // 127.
        voice.notes.push_back({beat, len, key, std::clamp(velocity, 1, 127), drum});
    };
    // Splits "c4/8!" into name, length and accent.
    auto noteParts = [&](const std::string& text, int line, std::string& name, double& len, int& velocity) {
        std::string t = text;
        velocity = state.velocity;
        // Accents are stripped before the slash is looked for, so they must come last, as in
        // "c4/8!". They add up, so "!!" raises the velocity by 36, and they affect this note only
        // because state.velocity is left alone.
        while (!t.empty() && (t.back() == '!' || t.back() == '?')) {
            velocity += t.back() == '!' ? 18 : -30;
            t.pop_back();
        }
        auto slash = t.find('/');
        len = state.length;
        if (slash != std::string::npos) {
            len = ParseLength(t.substr(slash + 1), line);
            state.length = len;  // a written length holds for the notes after it
            t.erase(slash);
        }
        name = t;
    };

    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        const std::string& s = t.text;
        if (s == "|") {
            // The beat counts from the start of the voice, also inside groups and macros, so a bar
            // line there is tested on every pass. A bar line only checks the position and never
            // moves it. The tolerance allows for rounding in summed lengths.
            double bar = state.beat / score.meter;
            if (std::abs(bar - std::round(bar)) > 1e-6) {
                std::ostringstream msg;
                msg << "bar line at beat " << state.beat << " of voice " << voice.name << " is not on a bar boundary";
                Error(t.line, msg.str());
            }
        } else if (s[0] == '/') {
            // A length on its own plays nothing; it only sets the default for what follows.
            state.length = ParseLength(s.substr(1), t.line);
        } else if (s[0] == 'v' && s.size() > 1 && std::isdigit(static_cast<unsigned char>(s[1]))) {
            // The digit required after 'v' lets the drum name "vibraslap" fall through to the note
            // branch.
            int v = 0;
            if (!ParseInt(s.substr(1), v) || v < 1 || v > 127) Error(t.line, "bad velocity '" + s + "' (v1 to v127)");
            state.velocity = v;
        } else if (s.rfind("cc", 0) == 0 && s.find('=') != std::string::npos) {
            auto [key, value] = SplitKeyValue(s);
            int cc = 0, val = 0;
            if (!ParseInt(key.substr(2), cc) || cc < 0 || cc > 127 || !ParseInt(value, val) || val < 0 || val > 127)
                Error(t.line, "bad controller change '" + s + "'");
            // Takes effect at the current beat and uses no time, so it lines up with the next note
            // or rest.
            voice.controls.push_back({state.beat, cc, val});
        } else if (s[0] == '$') {
            std::string name = s.substr(1);
            int shift = 0;
            auto sign = name.find_first_of("+-");
            if (sign != std::string::npos) {
                // The sign is part of the number, so "$riff-12" gives the name "riff" and a shift
                // of -12.
                if (!ParseInt(name.substr(sign), shift) || std::abs(shift) > 48)
                    Error(t.line, "bad transposition in '" + s + "'");
                name.erase(sign);
            }
            auto it = macros.find(name);
            if (it == macros.end()) Error(t.line, "unknown macro '" + name + "'");
            // Without this check a macro that calls itself, directly or through another, would
            // recurse without end. Using the same macro twice in a row is fine, as its name is
            // popped after each expansion.
            if (std::find(stack.begin(), stack.end(), name) != stack.end())
                Error(t.line, "macro '" + name + "' uses itself");
            stack.push_back(name);
            PlayState inner = state;
            // Shifts add up through nested calls: "$a+12" whose body holds "$b-5" plays b 7
            // semitones up.
            inner.transpose += shift;
            Play(it->second, inner, voice, stack);
            stack.pop_back();
            // Only the position comes back, so lengths, velocities and shifts set inside the macro
            // end with it.
            state.beat = inner.beat;
        } else if (s == "(") {
            // Find the matching ")xN".
            int depth = 1;
            // Depth counts nested groups, so the search stops at the bracket that belongs to this
            // one and leaves inner groups to the recursive call.
            size_t j = i + 1;
            for (; j < tokens.size(); ++j) {
                if (tokens[j].text == "(")
                    ++depth;
                else if (tokens[j].text[0] == ')' && --depth == 0)
                    break;
            }
            if (j == tokens.size()) Error(t.line, "'(' without a closing ')xN'");
            const std::string& close = tokens[j].text;
            int times = 0;
            if (close.size() < 3 || close[1] != 'x' || !ParseInt(close.substr(2), times) || times < 1 || times > 256)
                Error(tokens[j].line, "a group must end with ')xN', got '" + close + "'");
            std::vector<Token> group(tokens.begin() + static_cast<long>(i) + 1, tokens.begin() + static_cast<long>(j));
            for (int r = 0; r < times; ++r) {
                // A new copy for each pass makes every repeat start with the same length and
                // velocity. "(c4/8 d4)x2" from beat 0 places notes at 0, 0.5, 1 and 1.5, and the
                // eighth length does not outlast the group.
                PlayState inner = state;
                Play(group, inner, voice, stack);
                state.beat = inner.beat;
            }
            // Leaves i on the closing token, which the loop's own increment then steps over.
            i = j;
        } else if (s == "[") {
            size_t j = i + 1;
            while (j < tokens.size() && tokens[j].text[0] != ']') ++j;
            if (j == tokens.size()) Error(t.line, "'[' without a closing ']'");
            std::string close = tokens[j].text;
            double len = state.length;
            int velocity = state.velocity;
            std::string nothing;
            // The closing token is read before the notes, because it carries the length and accent
            // they share. A bare "]" leaves both at the current defaults, while a written length
            // also becomes the default for later notes.
            noteParts(close.substr(1), tokens[j].line, nothing, len, velocity);
            if (!nothing.empty()) Error(tokens[j].line, "unexpected '" + close + "' after a chord");
            if (j == i + 1) Error(t.line, "empty chord");
            for (size_t k = i + 1; k < j; ++k) {
                std::string name;
                double ignoredLen = 0;
                int noteVel = 0;
                // Only the name and the note's own accent are used here; the length is the
                // chord's. A rest has no meaning inside a chord, so "r" fails in ParseKey.
                noteParts(tokens[k].text, tokens[k].line, name, ignoredLen, noteVel);
                if (tokens[k].text.find('/') != std::string::npos)
                    Error(tokens[k].line, "notes in a chord take the chord's length: write [c4 e4]/2");
                bool drum = false;
                int key = ParseKey(name, tokens[k].line, drum);
                // Adds the note's own accent to the chord's. At velocity 90, "]!" gives 108, and a
                // note marked '?' in it gives 108 + (60 - 90) = 78.
                addNote(key, drum, state.beat, len, velocity + (noteVel - state.velocity), tokens[k].line);
            }
            // The position moves once per chord, after all notes have been placed on the same
            // beat.
            state.beat += len;
            i = j;
        } else if (s[0] == ']' || s[0] == ')') {
            Error(t.line, "'" + s + "' without an opening bracket");
        } else {
            std::string name;
            double len = 0;
            int velocity = 0;
            noteParts(s, t.line, name, len, velocity);
            // A rest adds no note but still moves the position, and a length written on it, as in
            // "r/4", carries on to later notes.
            if (name != "r") {
                bool drum = false;
                int key = ParseKey(name, t.line, drum);
                addNote(key, drum, state.beat, len, velocity, t.line);
            }
            state.beat += len;
        }
    }
}

void ScoreParser::ParseLayer(const Statement& st) {
    const auto& h = st.head;
    Layer l;
    l.line = h[0].line;
    // The default seed depends on the layer's position: 17 for the first and 7936 for the second.
    // Inserting or moving a layer therefore changes the seeds of those after it, unless they set
    // seed= themselves.
    l.seed = static_cast<unsigned>(score.layers.size() * 7919 + 17);
    if (h.size() < 2) Error(l.line, "'layer' needs a wave: sine, triangle, square, saw, white, pink or brown");
    static const std::map<std::string, Wave> waves = {
        {"sine", Wave::Sine},   {"triangle", Wave::Triangle}, {"square", Wave::Square}, {"saw", Wave::Saw},
        {"white", Wave::White}, {"pink", Wave::Pink},         {"brown", Wave::Brown}};
    auto w = waves.find(h[1].text);
    if (w == waves.end()) Error(l.line, "unknown wave '" + h[1].text + "'");
    l.wave = w->second;
    // Settings on the head line and on continuation lines form one list; when a key is repeated,
    // the later one wins.
    std::vector<Token> params(h.begin() + 2, h.end());
    params.insert(params.end(), st.body.begin(), st.body.end());
    // Reads a fixed value or a sweep: "800>200" runs from 800 to 200, and "440" sets both ends to
    // 440. Both ends obey the same limits.
    auto range = [&](const Token& t, const std::string& value, double lo, double hi, double& from, double& to) {
        auto arrow = value.find('>');
        from = Number(t, value.substr(0, arrow), lo, hi);
        to = arrow == std::string::npos ? from : Number(t, value.substr(arrow + 1), lo, hi);
    };
    // Reads two values joined by ':', each with its own limits, and treats a missing second value
    // as an error.
    auto pair = [&](const Token& t, const std::string& value, double lo1, double hi1, double lo2, double hi2, double& a,
                    double& b) {
        auto colon = value.find(':');
        if (colon == std::string::npos) Error(t.line, "'" + t.text + "' needs two values like 5:0.3");
        a = Number(t, value.substr(0, colon), lo1, hi1);
        b = Number(t, value.substr(colon + 1), lo2, hi2);
    };
    for (const Token& t : params) {
        auto [key, value] = SplitKeyValue(t.text);
        if (value.empty()) Error(t.line, "expected key=value, got '" + t.text + "'");
        if (key == "at")
            l.at = Number(t, value, 0, 60);
        else if (key == "dur")
            l.dur = Number(t, value, 0.001, 60);
        else if (key == "freq")
            range(t, value, 1, 20000, l.freqFrom, l.freqTo);
        else if (key == "attack")
            l.attack = Number(t, value, 0, 10);
        else if (key == "release")
            l.release = Number(t, value, 0, 10);
        else if (key == "decay")
            l.decay = Number(t, value, 0.0005, 60);
        else if (key == "gain")
            l.gainDb = Number(t, value, -80, 12);
        else if (key == "pan")
            l.pan = Number(t, value, -1, 1);
        else if (key == "filter") {
            if (value == "lp")
                l.filter = FilterKind::LowPass;
            else if (value == "hp")
                l.filter = FilterKind::HighPass;
            else if (value == "bp")
                l.filter = FilterKind::BandPass;
            else
                Error(t.line, "filter is lp, hp or bp, got '" + value + "'");
        } else if (key == "cutoff")
            range(t, value, 10, 20000, l.cutoffFrom, l.cutoffTo);
        else if (key == "q")
            l.q = Number(t, value, 0.3, 30);
        else if (key == "partials") {
            // Drops the default 1:1 partial, so a list that should keep the fundamental has to
            // name it, as in "1:1,2:0.5".
            l.partials.clear();
            std::istringstream list(value);
            std::string item;
            while (std::getline(list, item, ',')) {
                Partial p;
                pair(t, item, 0.01, 64, 0, 4, p.ratio, p.amp);
                l.partials.push_back(p);
            }
            if (l.partials.empty()) Error(t.line, "partials needs ratio:amp items");
        } else if (key == "pdecay")
            l.partialDecay = Number(t, value, 0, 4);
        else if (key == "vibrato")
            pair(t, value, 0, 100, 0, 24, l.vibratoRate, l.vibratoDepth);
        else if (key == "tremolo")
            pair(t, value, 0, 500, 0, 1, l.tremoloRate, l.tremoloDepth);
        else if (key == "fm") {
            // Split by hand because the index may itself be a sweep: "3.5:2>0" gives a ratio of
            // 3.5 and an index going from 2 to 0.
            auto colon = value.find(':');
            if (colon == std::string::npos) Error(t.line, "fm needs ratio:index like 3.5:2>0");
            l.fmRatio = Number(t, value.substr(0, colon), 0.01, 32);
            range(t, value.substr(colon + 1), 0, 50, l.fmIndexFrom, l.fmIndexTo);
        } else if (key == "repeat")
            l.repeat = static_cast<int>(Number(t, value, 1, 1000));
        else if (key == "every")
            l.every = Number(t, value, 0.001, 10);
        else if (key == "step")
            l.step = Number(t, value, -24, 24);
        else if (key == "fade")
            l.fade = Number(t, value, -12, 40);
        else if (key == "jitter")
            l.jitter = Number(t, value, 0, 1);
        else if (key == "wet")
            l.wet = Number(t, value, 0, 1);
        else if (key == "seed")
            l.seed = static_cast<unsigned>(Number(t, value, 0, 1e6));
        else
            Error(t.line, "unknown layer setting '" + key + "'");
    }
    // Checked after the loop because the settings can come in any order. Defaults count too:
    // dur=0.01 alone fails, as 0.002 + 0.01 is longer. The small margin accepts sums like 0.1 +
    // 0.2 against 0.3, which floating point makes slightly too large.
    if (l.attack + l.release > l.dur + 1e-9) Error(l.line, "attack plus release is longer than the layer's dur");
    score.layers.push_back(l);
}

}  // namespace qaudio
