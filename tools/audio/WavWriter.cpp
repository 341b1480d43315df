/*
 * Converts a stereo float buffer to 16-bit PCM and writes it as a RIFF/WAVE file. The header and
 * the dithered samples are first assembled in one byte vector by the little-endian Put helpers,
 * then written in a single call, after which the stream state is checked.
 */
#include "WavWriter.h"

#include "Score.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <vector>

namespace qaudio {

namespace {

void Put16(std::vector<uint8_t> &b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v & 0xff));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t> &b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xff));
}

void PutTag(std::vector<uint8_t> &b, const char *tag) { b.insert(b.end(), tag, tag + 4); }

} // namespace

void WavWriter::Write(const AudioBuffer &buffer, const std::string &path) {
    const uint32_t channels = 2, bits = 16;
    uint32_t dataBytes = static_cast<uint32_t>(buffer.Frames() * channels * bits / 8);
    std::vector<uint8_t> b;
    b.reserve(44 + dataBytes);
    PutTag(b, "RIFF");
    // The RIFF size leaves out the tag and the size field itself: 44 header bytes less 8 is 36.
    Put32(b, 36 + dataBytes);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1); // PCM
    Put16(b, channels);
    Put32(b, SampleRate);
    Put32(b, SampleRate * channels * bits / 8);
    Put16(b, channels * bits / 8);
    Put16(b, bits);
    PutTag(b, "data");
    Put32(b, dataBytes);
    // Triangular dither with a fixed seed: the same score always gives the same bytes.
    std::mt19937 rng(7u);
    std::uniform_real_distribution<float> uni(-0.5f, 0.5f);
    for (size_t i = 0; i < buffer.Frames(); ++i) {
        for (float x : {buffer.left[i], buffer.right[i]}) {
            // Two uniform draws of up to half a step each sum to triangular noise of at most one
            // step. A sample of 1.0 can reach 32768 this way, so the clamp must come before the
            // cast to 16 bits.
            float v = x * 32767.0f + uni(rng) + uni(rng);
            auto s = static_cast<int16_t>(std::clamp(std::lround(v), -32767L, 32767L));
            Put16(b, static_cast<uint16_t>(s));
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
    if (!out)
        throw ScoreError(path + ": error: cannot write the file");
}

} // namespace qaudio
