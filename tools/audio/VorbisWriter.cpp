/*
 * Encodes a stereo buffer to an Ogg Vorbis file in one pass. Samples enter the libvorbis analysis
 * state in chunks, leave it as blocks, then as packets, and are gathered into Ogg pages that go to
 * the output stream. The three header packets must come first, and a zero-length write at the end
 * makes the encoder give up what it still holds. The library structures build on each other, so
 * they are set up in order and cleared in reverse.
 */
#include "VorbisWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "Score.h"

namespace qaudio {

void VorbisWriter::Write(const AudioBuffer& buffer, const std::string& path, float quality) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw ScoreError(path + ": error: cannot write the file");

    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 2, SampleRate, quality) != 0) {
        vorbis_info_clear(&info);
        throw ScoreError(path + ": error: the Vorbis encoder refused its settings");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "quintaro_audio_render");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x51a17a0);  // fixed serial: the same score always gives the same bytes

    // A page is two separate memory ranges, and the header must directly precede its body in the
    // file.
    auto writePage = [&](const ogg_page& page) {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    };

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Flush, unlike pageout, forces out a page that is not yet full. The headers therefore end on
    // a page boundary and the audio starts on a fresh page, as the Ogg mapping of Vorbis requires.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) writePage(page);

    const size_t chunk = 4096;
    size_t pos = 0;
    bool done = false;
    while (!done) {
        // Reaches 0 once the samples are used up: 10000 frames go in as 4096, 4096, 1808 and then
        // 0. An empty buffer gives 0 at once.
        size_t n = std::min(chunk, buffer.Frames() - pos);
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** in = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) {
                in[0][i] = buffer.left[pos + i];
                in[1][i] = buffer.right[pos + i];
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            pos += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    writePage(page);
                    if (ogg_page_eos(&page)) done = true;
                }
            }
        }
        // After the end marker no more input can come, so leftovers are flushed and the loop is
        // ended even if no end-of-stream page was seen above.
        if (n == 0 && !done) {
            while (ogg_stream_flush(&stream, &page) != 0) writePage(page);
            done = true;
        }
    }

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    if (!out) throw ScoreError(path + ": error: cannot write the file");
}

}  // namespace qaudio
