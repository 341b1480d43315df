#pragma once
// Like the real services, the stand-ins answer later, never inside the call that asked: answers are queued
// here and delivered on the main thread on a later frame.
#include <functional>

namespace q {

class SdkQueue {
public:
    // Runs `fn` at the start of a frame at least `frames` frames from now (at least one).
    static void Post(std::function<void()> fn, int frames = 1);
    // Runs `fn` once `seconds` of real time have passed (and at least one frame).
    static void PostAfter(std::function<void()> fn, double seconds);
    static void Tick();
    static bool Busy();
    static void Clear();
};

}  // namespace q
