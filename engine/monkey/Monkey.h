#pragma once
// Monkey runs: a seeded stream of random presses, drags, keys and typed texts fed to whatever is on screen,
// as a restless player would, with every check run after every frame. The first broken check ends the run
// with its message; a run that gets through all its steps ends with status 0 and a summary line.
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace q {

class Engine;
class GameObject;

class Monkey {
public:
    // Returns an empty string while what it checks holds, else what went wrong.
    using Check = std::function<std::string()>;

    Monkey(Engine& engine, uint64_t steps, uint64_t seed);

    void AddCheck(std::string name, Check check);
    // Controls the monkey never presses: the ones that end the program.
    void Avoid(std::string objectName);
    // The frame driver: checks the frame just finished, then feeds the next input.
    void Step();

    uint64_t stepsDone() const { return done_; }
    const std::string& failure() const { return failure_; }

    // The counts of one run, for its summary.
    struct Counts {
        uint64_t presses = 0, points = 0, drags = 0, keys = 0, texts = 0, waits = 0, scenes = 0;
    };
    const Counts& counts() const { return counts_; }

private:
    enum class Action { Control, Point, Drag, Key, Text, Wait };
    Action Pick();
    void PressControl();
    void PressPoint();
    void Drag();
    void Key();
    void Type();
    void Press(Vector2 at);
    bool Avoided(Vector2 at) const;
    std::string RandomText();
    Vector2 RandomPoint();
    void Finish(int status);
    std::string Growth();
    // Prints `line` as a script line when tracing; `busyFrames` is how long the action itself lasts.
    void Trace(const std::string& line, int busyFrames = 0);

    Engine& engine_;
    uint64_t steps_;
    uint64_t done_ = 0;
    std::mt19937_64 rng_;
    std::vector<std::pair<std::string, Check>> checks_;
    std::set<std::string> avoid_;
    std::map<std::string, uint64_t> pressed_;  // presses per control name
    std::vector<Vector2> dragPath_;            // the rest of a drag in progress, one point a frame
    int waitFrames_ = 0;
    int settleFrames_ = 0;  // after a press: until its tweens rest, at most this many frames
    std::string scene_;
    std::string failure_;
    bool finished_ = false;
    Counts counts_;
    static constexpr uint64_t kSampleFrames = 3600;
    uint64_t frames_ = 0;
    uint64_t lastTraced_ = 0;
    struct Level {
        size_t objects = 0, tweens = 0;
        double mb = 0;
    } level_;
};

}  // namespace q
