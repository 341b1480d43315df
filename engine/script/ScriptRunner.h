#pragma once
// Scripted runs: a file of player actions and checks, one command a line ('#' starts a comment), played
// into the real game between frames. A failed check ends the run with "FILE:LINE: expected ..., got ...".
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace q {

class Engine;
class GameObject;

class ScriptRunner {
public:
    struct Line {
        int number = 0;
        std::string command;
        std::vector<std::string> args;  // tokens after the command ("double quotes" group words)
        std::string rest;               // the text after the command
        std::string tail;               // the text after the first argument (NAME TEXT commands)
    };
    struct Result {
        enum class Kind { Next, Frames, Again, Fail } kind = Kind::Next;
        int frames = 0;
        std::string message;  // for Fail: "..., got ..." (the runner puts "expected " before it)
        static Result Ok() { return {}; }
        static Result Wait(int frames) { return {Kind::Frames, frames, {}}; }
        // The same command runs again next frame (a wait until something holds; it bounds itself).
        static Result Again() { return {Kind::Again, 0, {}}; }
        static Result Failed(std::string m) { return {Kind::Fail, 0, std::move(m)}; }
    };
    // An action ends the frame's commands (the game sees it before the next command runs); a check does not.
    // Commands act in the order written: input a command queued reaches the game before a later one acts.
    using Handler = std::function<Result(ScriptRunner&, const Line&)>;

    explicit ScriptRunner(Engine& engine);
    // Reads the script; false (with the reason in error()) when the file cannot be read or has an unknown
    // command.
    bool Load(const std::string& path);
    const std::string& error() const { return error_; }
    // Drives the engine: call once per frame before the behaviours update.
    void Step();
    bool finished() const { return finished_; }

    // `queuesInput`: the command only adds to the frame's queued input (tap, key), in order after what is
    // queued; any other command waits until queued input has reached the game.
    static void AddCommand(const std::string& name, Handler handler, bool action, bool queuesInput = false);
    static bool HasCommand(const std::string& name);
    // A condition `wait-until` waits for: Ok once it holds, else Failed with what is seen now. Several
    // registrations of one name (each game its own "cards-landed") hold when any of them holds.
    static void AddCondition(const std::string& name, Handler check);
    static bool HasCondition(const std::string& name);

    // Helpers for command handlers.
    Engine& engine() { return engine_; }
    // Resolves an object name or path; active objects first. Sets `why` when none or several match.
    GameObject* Resolve(const std::string& name, std::string& why, bool allowInactive = true);
    static std::string Unescape(const std::string& text);  // "\n" stands for a line break
    void PrintTree() const;
    // wait-until CONDITION [TIMEOUT]: passes at once when the condition holds, else the run waits for it,
    // checking once a frame, and fails with the condition when TIMEOUT ("5s"; 10 s unless written) passes.
    Result WaitUntil(const Line& line);

    static constexpr double kDefaultUntilSeconds = 10.0;

private:
    struct Until {
        Line waiting;    // the wait-until line, for the failure
        Line condition;  // its condition, read as a line of its own
        double seconds = kDefaultUntilSeconds;
        int framesLeft = 0;
    };
    // Splits "CONDITION ... [TIMEOUT]"; false with the reason when it cannot be read.
    static bool ParseUntil(const Line& line, Until& out, std::string& why);
    // Empty when the condition holds, else what is seen instead.
    std::optional<std::string> Unmet(const Line& condition);
    void Fail(const Line& line, const std::string& message);
    Engine& engine_;
    std::string path_;
    std::vector<Line> lines_;
    size_t next_ = 0;
    int waitFrames_ = 0;
    std::optional<Until> until_;
    bool finished_ = false;
    std::string error_;
};

// Registers the commands every run has (wait, wait-until and its conditions on controls, texts and the scene, click,
// tap, type, key, the expect-* checks on objects, texts, images, prefs, the log and sounds, set-pref, shot, dump,
// expect-no-orphans).
void RegisterCoreScriptCommands();

}  // namespace q
