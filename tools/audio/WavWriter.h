#pragma once
// 16-bit PCM stereo RIFF/WAVE output.
#include "AudioBuffer.h"

#include <string>

namespace qaudio {

class WavWriter {
  public:
    // Throws ScoreError naming `path` when the file cannot be written.
    static void Write(const AudioBuffer &buffer, const std::string &path);
};

} // namespace qaudio
