#pragma once
// Frame time. The frame loop advances it; everything else reads it.

namespace q {

// Clock comparisons allow for the rounding of summed frame steps (60 steps of 1/60 s make one second).
constexpr double kTimeEpsilon = 1e-7;

class Time {
public:
    static inline float time = 0;           // scaled seconds since start
    static inline double timeAsDouble = 0;  // the same clock without float rounding (routine waits)
    static inline float deltaTime = 0;      // scaled seconds of this frame
    static inline float unscaledTime = 0;   // real seconds since start, stepped per frame
    static inline float unscaledDeltaTime = 0;
    static inline double realtimeSinceStartup = 0;  // real seconds, read from the platform clock
    static inline float timeScale = 1;
    static inline long frameCount = 0;
    static inline float maximumDeltaTime = 1.0f / 3.0f;  // a stalled frame never jumps the game further

    static void Reset() {
        timeAsDouble = 0;
        time = deltaTime = unscaledTime = unscaledDeltaTime = 0;
        realtimeSinceStartup = 0;
        timeScale = 1;
        frameCount = 0;
    }
};

}  // namespace q
