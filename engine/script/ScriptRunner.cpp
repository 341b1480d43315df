#include "engine/script/ScriptRunner.h"

#include <cstdio>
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
std::map<std::string, Command>& Commands() {
    static std::map<std::string, Command> c;
    return c;
}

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
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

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
    Commands()[name] = {std::move(handler), action, queuesInput};
}
bool ScriptRunner::HasCommand(const std::string& name) { return Commands().count(name) > 0; }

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
        Line line;
        line.number = number;
        size_t sp = s.find_first_of(" \t");
        line.command = s.substr(0, sp);
        line.rest = sp == std::string::npos ? "" : Trim(s.substr(sp));
        line.args = Tokenize(line.rest);
        line.tail = TailAfterFirstToken(line.rest);
        if (!HasCommand(line.command)) {
            error_ = path + ":" + std::to_string(number) + ": unknown command '" + line.command + "'";
            return false;
        }
        lines_.push_back(std::move(line));
    }
    return true;
}

void ScriptRunner::Fail(const Line& line, const std::string& message) {
    std::fprintf(stderr, "%s:%d: expected %s\n", path_.c_str(), line.number, message.c_str());
    std::fflush(stderr);
    finished_ = true;
    engine_.Quit(1);
}

void ScriptRunner::Step() {
    if (finished_) return;
    // A scene waiting for its assets (a browser download) holds the run: its steps go on once it is built.
    if (SceneManager::WaitingForAssets()) return;
    if (waitFrames_ > 0) {
        --waitFrames_;
        return;
    }
    while (next_ < lines_.size()) {
        const Line& line = lines_[next_];
        auto& cmd = Commands()[line.command];
        if (!cmd.queuesInput && engine_.HasQueuedInput()) return;  // it acts once that input has landed
        ++next_;
        Result r = cmd.handler(*this, line);
        if (r.kind == Result::Kind::Fail) {
            Fail(line, r.message);
            return;
        }
        if (r.kind == Result::Kind::Frames) {
            waitFrames_ = r.frames - 1;  // this frame counts as the first
            if (r.frames > 0) return;
            continue;
        }
        if (cmd.action) return;
    }
    finished_ = true;
    engine_.Quit(0);
}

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
    if (all.size() > 1) why = "one object named " + name + ", got " + std::to_string(all.size()) + " (all inactive)";
    else why = allowInactive ? "an object named " + name + ", got none" : "an active object named " + name + ", got none";
    return nullptr;
}

std::string ScriptRunner::Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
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
