#pragma once
// Ogg Vorbis stereo output for the music stream.
#include <string>

#include "AudioBuffer.h"

namespace qaudio {

class VorbisWriter {
public:
    // `quality` is libvorbisenc's VBR quality, -0.1 .. 1.
    static void Write(const AudioBuffer& buffer, const std::string& path, float quality);
};

}  // namespace qaudio
