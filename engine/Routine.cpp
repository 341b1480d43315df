/*
 * Runs nested coroutines as a chain: each promise holds either a child routine or a wait, and a
 * step walks down to the innermost one and tests only its wait. When a child ends, its parent is
 * resumed within the same call. The Wait functions read the clock and frame when they are called,
 * and the awaiter moves that record into the promise as the coroutine suspends.
 */
#include "engine/Routine.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "engine/Log.h"
#include "engine/Time.h"

namespace q {

void Routine::promise_type::unhandled_exception() {
    // Rethrows only to learn the exception's type for the log. The exception stops here, so the
    // failed routine counts as done and a parent awaiting it goes on.
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("routine failed: ") + e.what());
    } catch (...) {
        Debug::LogError("routine failed");
    }
}

bool Routine::await_suspend(Handle parent) {
    if (!h_) return false;
    // A child that ends before its first wait costs no frame: returning false lets the parent
    // carry on at once.
    h_.resume();
    if (h_.done()) {
        Reset();
        return false;
    }
    // The parent's promise now owns the child, so destroying the outermost routine frees the whole
    // chain.
    parent.promise().child = std::move(*this);
    parent.promise().wait = {};
    return true;
}

namespace {
bool Ready(const WaitState& w, bool endOfFrame) {
    using K = WaitState::Kind;
    if (endOfFrame) return w.kind == K::EndOfFrame;
    switch (w.kind) {
        case K::None:
            return true;
        case K::Seconds:
            return Time::timeAsDouble + kTimeEpsilon >= w.due;
        case K::Realtime:
            return Time::realtimeSinceStartup + kTimeEpsilon >= w.due;
        case K::NextFrame:
            // A wait begun in frame 10 is not ready in frame 10, however often it is stepped, but
            // is in frame 11.
            return Time::frameCount > w.frame;
        case K::EndOfFrame:
            return false;
        case K::Until:
            return !w.until || w.until();
    }
    return true;
}
}  // namespace

bool Routine::Step(Handle h, bool endOfFrame) {
    if (!h || h.done()) return true;
    auto& p = h.promise();
    if (p.child.valid()) {
        if (Step(p.child.handle(), endOfFrame)) {
            // Dropped before the parent resumes: a finished child left here would make the next
            // Step resume the parent without testing its new wait.
            p.child = Routine();
            p.wait = {};
            // The parent goes on in the same phase, right after its child.
            h.resume();
            return h.done();
        }
        return false;
    }
    if (!Ready(p.wait, endOfFrame)) return false;
    // Cleared before resuming, since the body may store its next wait during the resume.
    p.wait = {};
    h.resume();
    return h.done();
}

// The due times are only ever lowered, so one pair of variables can gather the earliest time over
// many routines.
bool Routine::NeedsEveryFrame(Handle h, double& scaledDue, double& realDue) {
    if (!h || h.done()) return false;
    auto& p = h.promise();
    if (p.child.valid()) return NeedsEveryFrame(p.child.handle(), scaledDue, realDue);
    using K = WaitState::Kind;
    switch (p.wait.kind) {
        case K::Seconds:
            scaledDue = std::min(scaledDue, p.wait.due);
            return false;
        case K::Realtime:
            realDue = std::min(realDue, p.wait.due);
            return false;
        default:
            return true;
    }
}

namespace Wait {
Awaiter Seconds(double s) { return {{WaitState::Kind::Seconds, Time::timeAsDouble + s, Time::frameCount, {}}}; }
Awaiter Realtime(double s) {
    return {{WaitState::Kind::Realtime, Time::realtimeSinceStartup + s, Time::frameCount, {}}};
}
Awaiter NextFrame() { return {{WaitState::Kind::NextFrame, 0, Time::frameCount, {}}}; }
Awaiter EndOfFrame() { return {{WaitState::Kind::EndOfFrame, 0, Time::frameCount, {}}}; }
Awaiter Until(std::function<bool()> c) { return {{WaitState::Kind::Until, 0, Time::frameCount, std::move(c)}}; }
}  // namespace Wait

}  // namespace q
