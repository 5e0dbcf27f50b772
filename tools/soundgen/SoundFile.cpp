/*
 * Writes a Stereo buffer to disk as either Ogg Vorbis or 16-bit PCM WAV. Both writers take float
 * samples, use the left side alone when channels is 1, and report failure by returning false with
 * a message in error. WriteOgg moves the data from analysis blocks to packets to pages, with
 * WritePages as its last step.
 */
#include "SoundFile.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace soundgen {

namespace {
// unique_ptr skips its deleter for null, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Without flush, pages come out just when libogg judges them full enough; with it, whatever is
// queued is forced out. Stops at the first short write.
bool WritePages(FILE* f, ogg_stream_state& os, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
        if (std::fwrite(page.header, 1, size_t(page.header_len), f) != size_t(page.header_len) ||
            std::fwrite(page.body, 1, size_t(page.body_len), f) != size_t(page.body_len))
            return false;
    }
    return true;
}
} // namespace

bool WriteOgg(const std::string& path, const Stereo& s, int channels, float quality, std::string& error) {
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, kRate, quality) != 0) {
        vorbis_info_clear(&vi);
        error = "the Vorbis encoder refused the settings";
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "pea-party soundgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x50454121); // fixed serial: regenerating gives identical files

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing here makes the audio begin on a fresh page, as Ogg Vorbis requires.
    bool ok = WritePages(f.get(), os, true);

    const size_t chunk = 4096;
    // With 10000 samples the passes take 4096, 4096, 1808 and then 0. That empty pass marks the
    // end and drains the encoder's last blocks before the break, so it can't be skipped.
    for (size_t pos = 0; ok; pos += chunk) {
        size_t n = pos < s.size() ? std::min(chunk, s.size() - pos) : 0;
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i) {
                buf[0][i] = s.l[pos + i];
                if (channels == 2) buf[1][i] = s.r[pos + i];
            }
        }
        vorbis_analysis_wrote(&vd, int(n)); // 0 marks the end of the stream
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                ok = ok && WritePages(f.get(), os, false);
            }
        }
        if (n == 0) break;
    }
    ok = ok && WritePages(f.get(), os, true);
    // Reached after a failed write too. The teardown mirrors the setup, with vi last because vd
    // refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    if (!ok) error = "writing " + path + " failed";
    return ok;
}

bool WriteWav(const std::string& path, const Stereo& s, int channels, std::string& error) {
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    auto u32 = [&](uint32_t v) {
        uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        std::fwrite(b, 1, 4, f.get());
    };
    auto u16 = [&](uint16_t v) {
        uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        std::fwrite(b, 1, 2, f.get());
    };
    uint32_t bytes = uint32_t(s.size() * channels * 2);
    std::fwrite("RIFF", 1, 4, f.get());
    // 36 counts the header bytes after this field: 1000 stereo frames give 4000 data bytes and a
    // size of 4036.
    u32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f.get());
    u32(16);
    u16(1);
    u16(uint16_t(channels));
    u32(kRate);
    u32(uint32_t(kRate * channels * 2));
    u16(uint16_t(channels * 2));
    u16(16);
    std::fwrite("data", 1, 4, f.get());
    u32(bytes);
    for (size_t i = 0; i < s.size(); ++i)
        for (int c = 0; c < channels; ++c) {
            // Clamping first keeps an overshoot from wrapping to the opposite sign; full scale
            // maps to 32767 or -32767.
            float v = std::clamp(c == 0 ? s.l[i] : s.r[i], -1.f, 1.f);
            u16(uint16_t(int16_t(std::lrint(v * 32767))));
        }
    if (std::ferror(f.get())) {
        error = "writing " + path + " failed";
        return false;
    }
    return true;
}

} // namespace soundgen
