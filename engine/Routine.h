#pragma once
// Timed routines as C++20 coroutines. A routine is started by a Behaviour (StartRoutine), runs at once up to
// its first wait, and is resumed by the frame loop. A Routine owns its coroutine frame (and its locals) and
// frees it when it dies; the owner keeps its routines by value and drops them when they end or are stopped.
//
// Routine parameters are taken by value, never by reference, and coroutine lambdas capture nothing.
#include <functional>
#include <memory>
#include <utility>

#include "engine/Coroutine.h"

namespace q {

struct WaitState {
    enum class Kind { None, Seconds, Realtime, NextFrame, EndOfFrame, Until };
    Kind kind = Kind::None;
    double due = 0;  // for Seconds (scaled clock) and Realtime (real clock)
    long frame = 0;  // frame at which the wait began (NextFrame resumes on a later frame)
    std::function<bool()> until;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }

    // Awaiting a routine runs it at once as a child; the parent continues when it ends.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

    // Resumes the routine if what it waits for has happened. `endOfFrame` selects the end-of-frame phase.
    // Returns true when the routine has finished.
    static bool Step(Handle h, bool endOfFrame);
    // True when the routine waits on something that needs a frame every frame (next frame, end of frame, a
    // condition); otherwise `due` gets the next clock time it waits for (scaled and real clocks).
    static bool NeedsEveryFrame(Handle h, double& scaledDue, double& realDue);

private:
    void Reset();
    Handle h_;
};

struct Routine::promise_type {
    WaitState wait;
    Routine child;  // a nested routine this one awaits
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception();
};

inline void Routine::Reset() {
    if (h_) h_.destroy();
    h_ = {};
}

namespace Wait {

struct Awaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(state); }
    void await_resume() const noexcept {}
};

Awaiter Seconds(double seconds);   // scaled game time
Awaiter Realtime(double seconds);  // real time, unaffected by the time scale
Awaiter NextFrame();
Awaiter EndOfFrame();  // after the frame is drawn, before it is presented
Awaiter Until(std::function<bool()> condition);

}  // namespace Wait

}  // namespace q
