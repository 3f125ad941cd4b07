/*
 * Encodes one channel of float samples into a complete Ogg Vorbis file held in memory. Samples go
 * to the encoder in chunks; after each chunk the finished blocks become packets, the packets fill
 * pages, and completed pages are added to the output bytes. The three header packets must come
 * first, and a zero-length write must close the stream before the last flush.
 */
#include "tools/soundmaker/ogg_file.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>

namespace recess::soundmaker {

namespace {

void append(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// The encoder's state, torn down in the order it was built.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    // Set once the matching init calls have run, so an early return on refused settings does not
    // clear structures that were never set up.
    bool dsp_ready = false, stream_ready = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (stream_ready) ogg_stream_clear(&stream);
        if (dsp_ready) {
            // The block goes before the dsp state it was made from, and the info goes last because
            // the dsp state points to it.
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

}  // namespace

std::vector<uint8_t> ogg_bytes(const std::vector<float>& samples, int sample_rate, float quality,
                               uint32_t serial, std::string& error) {
    Encoder e;
    if (vorbis_encode_init_vbr(&e.info, 1, sample_rate, quality) != 0) {
        error = "the Vorbis encoder refused " + std::to_string(sample_rate) + " Hz at quality " +
                std::to_string(quality);
        return {};
    }
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    e.dsp_ready = true;
    ogg_stream_init(&e.stream, int(serial));
    e.stream_ready = true;

    std::vector<uint8_t> out;
    ogg_packet id, comments, books;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &id, &comments, &books);
    ogg_stream_packetin(&e.stream, &id);
    ogg_stream_packetin(&e.stream, &comments);
    ogg_stream_packetin(&e.stream, &books);
    ogg_page page;
    // The headers end a page of their own, so the samples start on a fresh one.
    while (ogg_stream_flush(&e.stream, &page) != 0) append(out, page);

    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
            // With no packet given here, the block goes through the bitrate manager, which hands
            // out the packets below.
            vorbis_analysis(&e.block, nullptr);
            vorbis_bitrate_addblock(&e.block);
            while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
                ogg_stream_packetin(&e.stream, &packet);
                while (ogg_stream_pageout(&e.stream, &page) != 0) append(out, page);
            }
        }
    };
    // 10000 samples go in as 4096, 4096 and 1808.
    constexpr size_t kChunk = 4096;
    for (size_t at = 0; at < samples.size(); at += kChunk) {
        const size_t n = std::min(kChunk, samples.size() - at);
        float** buffer = vorbis_analysis_buffer(&e.dsp, int(n));
        for (size_t i = 0; i < n; ++i)
            buffer[0][i] = std::isfinite(samples[at + i]) ? samples[at + i] : 0.f;
        vorbis_analysis_wrote(&e.dsp, int(n));
        drain();
    }
    vorbis_analysis_wrote(&e.dsp, 0);  // the end of the stream
    // The end mark releases the blocks still held back; the flush after this writes out the last,
    // part-filled page.
    drain();
    while (ogg_stream_flush(&e.stream, &page) != 0) append(out, page);
    return out;
}

}  // namespace recess::soundmaker
