#pragma once
// Picture decoding for the renderer: a file read, converted to the 32-bit layout the renderer uploads as it
// is, and scaled to the size it will be shown at. Synchronously (headless, and builds without threads), or
// on one worker thread so a scene's pictures decode while frames go on being drawn.
#include <SDL2/SDL.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace q {

struct DecodedPicture {
    int id = -1;
    std::string path;
    SDL_Surface* surface = nullptr;  // nullptr when the file could not be read (error says why)
    int w = 0, h = 0;                // of the file
    bool opaque = false;
    float scale = 1;  // the surface is the file scaled by this
    std::string error;
};

// Reads `path` and scales it by `scale` (bilinear). Safe on any thread.
DecodedPicture DecodePicture(const std::string& path, float scale);

class TextureLoader {
public:
    TextureLoader() = default;
    ~TextureLoader();
    TextureLoader(const TextureLoader&) = delete;
    TextureLoader& operator=(const TextureLoader&) = delete;

    // Starts the worker; false when the platform has no threads (then everything decodes in the caller).
    bool Start();
    bool running() const { return worker_.joinable(); }
    void Submit(int id, const std::string& path, float scale);
    // Moves the queued jobs of `ids` to the front, in that order (what a frame draws goes before what is
    // decoded ahead).
    void Hurry(const std::vector<int>& ids);
    // Moves the finished pictures to `out`. With `waitUntil` > now (SDL performance counter), waits for the
    // first one that is still due until then.
    void Collect(std::vector<DecodedPicture>& out, Uint64 waitUntil = 0);
    bool Idle();
    // Something has finished and waits for Collect.
    bool HasFinished();
    // Called on the worker after each picture (to wake a sleeping frame loop).
    void SetOnFinished(void (*fn)()) { onFinished_ = fn; }

private:
    void Run();

    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<DecodedPicture> jobs_;
    std::vector<DecodedPicture> finished_;
    int busy_ = 0;  // jobs taken and not yet finished
    bool stop_ = false;
    void (*onFinished_)() = nullptr;
};

}  // namespace q
