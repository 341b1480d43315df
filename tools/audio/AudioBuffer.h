#pragma once
// A stereo float signal at the output rate, with the few edits the renderer needs before encoding.
#include <cstddef>
#include <vector>

namespace qaudio {

constexpr int SampleRate = 44100;

class AudioBuffer {
public:
    AudioBuffer() = default;
    explicit AudioBuffer(size_t frames) : left(frames, 0.0f), right(frames, 0.0f) {}

    size_t Frames() const { return left.size(); }
    void Resize(size_t frames);
    void Mix(const AudioBuffer& other, float gain = 1.0f);
    // Wraps everything past `frames` back onto the start, as an endlessly repeating playback would hear it.
    void FoldInto(size_t frames);
    float Peak() const;
    void Scale(float gain);
    // Drops the near-silent end (below `floorDb` relative to the peak), keeping `keepSeconds` of it.
    void TrimTail(float floorDb, double keepSeconds);
    void FadeIn(double seconds);
    void FadeOut(double seconds);

    std::vector<float> left, right;
};

}  // namespace qaudio
