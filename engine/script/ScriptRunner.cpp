/*
 * Parses a text script into command lines and plays them against the engine a frame at a time.
 * Commands and conditions sit in process-wide tables that must be filled before Load, which
 * rejects a name it cannot find there. Step then walks the parsed lines: it looks up the handler,
 * runs it, and lets the returned Result decide whether to go on in the same frame, pause, repeat
 * the line or end the run. A wait-until that does not hold yet is parked in until_, and Step polls
 * it before touching further lines. The run ends through Engine::Quit, with 0 after the last line
 * or 1 on a failure.
 */
#include "engine/script/ScriptRunner.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/World.h"

namespace q {
namespace {
struct Command {
    ScriptRunner::Handler handler;
    bool action = false;
    bool queuesInput = false;
};
// The table is built on first call, so registration works even from static initialisers that run
// before this file's own. All runners share it.
std::map<std::string, Command>& Commands() {
    static std::map<std::string, Command> c;
    return c;
}
std::map<std::string, std::vector<ScriptRunner::Handler>>& Conditions() {
    static std::map<std::string, std::vector<ScriptRunner::Handler>> c;
    return c;
}

// Splits on spaces and tabs. A quote groups words only at the start of a token, so a"b c gives a"b
// and c. An empty pair of quotes yields an empty token, and an unclosed quote takes the rest of
// the text.
std::vector<std::string> Tokenize(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i >= s.size()) break;
        std::string tok;
        if (s[i] == '"') {
            size_t end = s.find('"', i + 1);
            if (end == std::string::npos) end = s.size();
            tok = s.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            size_t end = s.find_first_of(" \t", i);
            if (end == std::string::npos) end = s.size();
            tok = s.substr(i, end - i);
            i = end;
        }
        out.push_back(tok);
    }
    return out;
}

std::string Trim(const std::string& s);

// "NAME some text" -> "some text"; a quoted NAME may hold spaces.
std::string TailAfterFirstToken(const std::string& s) {
    size_t i = 0;
    if (!s.empty() && s[0] == '"') {
        size_t end = s.find('"', 1);
        i = end == std::string::npos ? s.size() : end + 1;
    } else {
        i = s.find_first_of(" \t");
        if (i == std::string::npos) return {};
    }
    return Trim(s.substr(std::min(i, s.size())));
}

std::string Trim(const std::string& s) {
    // '\r' counts as blank so that scripts with CRLF line endings parse the same as LF ones.
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// One command line's parts: "NAME args..." into command, args, rest and tail.
ScriptRunner::Line ReadLine(int number, const std::string& s) {
    // Expects trimmed, non-empty text. For type "User Name" hi there: command is type, args are
    // User Name, hi and there, and tail is hi there with its inner spacing kept.
    ScriptRunner::Line line;
    line.number = number;
    size_t sp = s.find_first_of(" \t");
    line.command = s.substr(0, sp);
    line.rest = sp == std::string::npos ? "" : Trim(s.substr(sp));
    line.args = Tokenize(line.rest);
    line.tail = TailAfterFirstToken(line.rest);
    return line;
}

// "12s", "0.5s": a timeout in seconds.
bool ReadSeconds(const std::string& token, double& out) {
    if (token.size() < 2 || token.back() != 's') return false;
    const std::string n = token.substr(0, token.size() - 1);
    // strtod alone would also take signs, exponents, hex and "inf", so only digits and dots are
    // let through. A second dot, as in "1.2.3s", passes here but stops strtod early and fails the
    // *end test below.
    if (n.find_first_not_of("0123456789.") != std::string::npos || n.front() == '.') return false;
    char* end = nullptr;
    out = std::strtod(n.c_str(), &end);
    return end && *end == 0 && out > 0 && out <= 3600;
}

std::string FormatSeconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g s", s);
    return buf;
}

// Matches a full path or a suffix that starts at a '/' boundary: OK finds Panel/OK but not
// Panel/BOOK. A destroyed object hides its whole subtree, while inactive ones are still collected
// for the caller to sort out.
void CollectAll(GameObject* obj, const std::string& path, std::vector<GameObject*>& out) {
    if (obj->destroyed()) return;
    std::string p = obj->Path();
    if (p == path || (p.size() > path.size() && p.ends_with(path) && p[p.size() - path.size() - 1] == '/'))
        out.push_back(obj);
    for (auto& c : obj->children()) CollectAll(c.get(), path, out);
}
}  // namespace

ScriptRunner::ScriptRunner(Engine& engine) : engine_(engine) {}

void ScriptRunner::AddCommand(const std::string& name, Handler handler, bool action, bool queuesInput) {
    // Registering a name again replaces its handler, unlike AddCondition, which adds another check
    // beside the earlier ones.
    Commands()[name] = {std::move(handler), action, queuesInput};
}
bool ScriptRunner::HasCommand(const std::string& name) { return Commands().count(name) > 0; }
void ScriptRunner::AddCondition(const std::string& name, Handler check) {
    Conditions()[name].push_back(std::move(check));
}
bool ScriptRunner::HasCondition(const std::string& name) { return Conditions().count(name) > 0; }

bool ScriptRunner::ParseUntil(const Line& line, Until& out, std::string& why) {
    std::string text = line.rest;
    out.waiting = line;
    out.seconds = kDefaultUntilSeconds;
    const size_t lastSpace = text.find_last_of(" \t");
    // Only a last word that reads as a timeout is cut off; otherwise it stays part of the
    // condition. "lit DEAL 5s" becomes condition lit with argument DEAL, and 5 * 60 = 300 frames.
    if (lastSpace != std::string::npos && ReadSeconds(text.substr(lastSpace + 1), out.seconds))
        text = Trim(text.substr(0, lastSpace));
    if (text.empty()) {
        why = "wait-until CONDITION [TIMEOUT], got no condition";
        return false;
    }
    out.condition = ReadLine(line.number, text);
    if (!HasCondition(out.condition.command)) {
        why = "a condition such as lit, dimmed, active, inactive, text, scene, got '" + out.condition.command + "'";
        return false;
    }
    out.framesLeft = static_cast<int>(std::lround(out.seconds * 60.0));
    return true;
}

// The first check that does not fail settles it as met. Otherwise the failure messages are joined
// with "; ", and those containing ", got no " are reported only when there is no other kind.
std::optional<std::string> ScriptRunner::Unmet(const Line& condition) {
    // Several games may answer one condition; the one whose table is there says what is seen.
    std::string seen, absent;
    for (auto& check : Conditions()[condition.command]) {
        Result r = check(*this, condition);
        if (r.kind != Result::Kind::Fail) return std::nullopt;
        std::string& into = r.message.find(", got no ") != std::string::npos ? absent : seen;
        into += (into.empty() ? "" : "; ") + r.message;
    }
    return seen.empty() ? absent : seen;
}

ScriptRunner::Result ScriptRunner::WaitUntil(const Line& line) {
    Until until;
    std::string why;
    if (!ParseUntil(line, until, why)) return Result::Failed(why);
    if (!Unmet(until.condition)) return Result::Ok();
    // Step takes over from here: it will not run the next line until this is reset or the run
    // fails.
    until_ = std::move(until);
    return Result::Wait(1);  // checked again from the next frame on
}

bool ScriptRunner::Load(const std::string& path) {
    path_ = path;
    std::ifstream in(path);
    if (!in) {
        error_ = path + ": cannot read the script";
        return false;
    }
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        std::string s = Trim(raw);
        if (s.empty() || s[0] == '#') continue;
        Line line = ReadLine(number, s);
        if (!HasCommand(line.command)) {
            error_ = path + ":" + std::to_string(number) + ": unknown command '" + line.command + "'";
            return false;
        }
        Until until;
        std::string why;
        // The parsed result is dropped, since WaitUntil parses the line again when it runs.
        // Parsing here makes a bad condition fail at load instead of midway through a run.
        if (line.command == "wait-until" && !ParseUntil(line, until, why)) {
            error_ = path + ":" + std::to_string(number) + ": " + why;
            return false;
        }
        lines_.push_back(std::move(line));
    }
    return true;
}

void ScriptRunner::Fail(const Line& line, const std::string& message) {
    std::fprintf(stderr, "%s:%d: expected %s\n", path_.c_str(), line.number, message.c_str());
    std::fflush(stderr);
    // Later Step calls return at once, so nothing more is played while the engine shuts down.
    finished_ = true;
    engine_.Quit(1);
}

void ScriptRunner::Step() {
    if (finished_) return;
    // A scene waiting for its assets (a browser download) holds the run: its steps go on once it is built.
    if (SceneManager::WaitingForAssets()) return;
    // Counted down before until_ is looked at, so a parked condition is polled only once the pause
    // is over.
    if (waitFrames_ > 0) {
        --waitFrames_;
        return;
    }
    if (until_) {
        if (auto seen = Unmet(until_->condition)) {
            // Timeouts count polls at 60 to the second, not clock time. With 300 frames, the 300th
            // unmet poll fails the run; frames held back by the asset wait above are not counted.
            if (--until_->framesLeft > 0) return;
            // "DEAL lit, got dimmed" -> "DEAL lit within 10 s, got dimmed"
            std::string m = *seen;
            const size_t got = m.find(", got ");
            const std::string within = " within " + FormatSeconds(until_->seconds);
            m = got == std::string::npos ? m + within : m.substr(0, got) + within + m.substr(got);
            Fail(until_->waiting, m + " (wait-until " + until_->waiting.rest + ")");
            return;
        }
        until_.reset();
    }
    while (next_ < lines_.size()) {
        const Line& line = lines_[next_];
        auto& cmd = Commands()[line.command];
        // next_ has not moved yet, so the same line is tried again on the next Step.
        if (!cmd.queuesInput && engine_.HasQueuedInput()) return;  // it acts once that input has landed
        ++next_;
        Result r = cmd.handler(*this, line);
        if (r.kind == Result::Kind::Fail) {
            Fail(line, r.message);
            return;
        }
        if (r.kind == Result::Kind::Again) {
            // Undoes the advance above so the handler is called again with this line next frame.
            --next_;
            return;
        }
        if (r.kind == Result::Kind::Frames) {
            // Wait(3) returns now and leaves 2, so two more Steps pass idle and the next command
            // runs on the fourth. Wait(0) goes straight on to the next line, even for an action.
            waitFrames_ = r.frames - 1;  // this frame counts as the first
            if (r.frames > 0) return;
            continue;
        }
        if (cmd.action) return;
    }
    finished_ = true;
    engine_.Quit(0);
}

// One active match wins even if inactive objects share the name, and several active ones are
// refused rather than guessed between. An inactive object is returned only if allowed and the sole
// match. On nullptr, `why` is worded to follow "expected ".
GameObject* ScriptRunner::Resolve(const std::string& name, std::string& why, bool allowInactive) {
    std::vector<GameObject*> all;
    for (auto& r : World::Roots()) CollectAll(r.get(), name, all);
    std::vector<GameObject*> active;
    for (auto* o : all)
        if (o->activeInHierarchy()) active.push_back(o);
    if (active.size() == 1) return active.front();
    if (active.size() > 1) {
        why = "one object named " + name + ", got " + std::to_string(active.size());
        return nullptr;
    }
    if (allowInactive && all.size() == 1) return all.front();
    if (all.size() > 1)
        why = "one object named " + name + ", got " + std::to_string(all.size()) + " (all inactive)";
    else
        why =
            allowInactive ? "an object named " + name + ", got none" : "an active object named " + name + ", got none";
    return nullptr;
}

std::string ScriptRunner::Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only backslash-n is translated. Other backslashes, including one at the very end, are
        // copied as they are.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace q
