/*
 * Turns the bytes of a RIFF WAVE file into interleaved 16-bit samples. Decode walks the chunks
 * that follow the 12-byte file header, remembers the format chunk, steps over unknown ones and
 * finishes at the first data chunk, so the format has to come first. The output is written only
 * after all checks have passed, and a refused file leaves it as it was. ReadSample then converts
 * one sample at a time and relies on those checks for its format and width.
 */
#include "engine/audio/WavFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pea {

namespace {

// Builds the value from single bytes, so neither alignment nor the machine's byte order matters.
// The top byte is made unsigned first because shifting it as an int could overflow.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Full scale is symmetric: 1.0 gives 32767 and -1.0 gives -32767, and louder values are cut to
// these.
int16_t FromFloat(double v) {
    if (!(v == v)) return 0; // NaN
    v = std::clamp(v, -1.0, 1.0);
    return int16_t(std::lrint(v * 32767.0));
}

// Reads bits / 8 bytes from p. Wider integer samples keep only their top 16 bits: the 24-bit bytes
// 56 34 12 (hex) become 0x1234.
int16_t ReadSample(const uint8_t* p, uint16_t format, int bits) {
    if (format == kFormatFloat) {
        if (bits == 32) {
            float f;
            uint32_t u = U32(p);
            std::memcpy(&f, &u, 4);
            return FromFloat(f);
        }
        uint64_t u = U32(p) | (uint64_t(U32(p + 4)) << 32);
        double d;
        std::memcpy(&d, &u, 8);
        return FromFloat(d);
    }
    switch (bits) {
    // Silence is 128, so 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
    case 8: return int16_t((int(p[0]) - 128) << 8); // 8-bit WAV is unsigned
    case 16: return int16_t(U16(p));
    case 24: return int16_t(U16(p + 1));
    default: return int16_t(U16(p + 2));
    }
}

} // namespace

bool WavFile::Decode(const uint8_t* data, size_t size, PcmData& out, std::string& error) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    size_t pos = 12;
    // Guarantees a whole chunk header, and also keeps the subtraction for remaining from wrapping
    // below zero.
    while (pos + 8 <= size) {
        const uint8_t* chunk = data + pos;
        uint32_t chunkSize = U32(chunk + 4);
        const uint8_t* body = chunk + 8;
        size_t remaining = size - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16 || chunkSize > remaining) {
                error = fmt::format("format chunk of {} bytes at offset {} is damaged", chunkSize, pos);
                return false;
            }
            format = U16(body);
            channels = U16(body + 2);
            rate = U32(body + 4);
            blockAlign = U16(body + 12);
            bits = U16(body + 14);
            if (format == kFormatExtensible) {
                if (chunkSize < 40) {
                    error = "extensible format chunk is too short";
                    return false;
                }
                format = U16(body + 24); // the sub-format GUID starts with the plain format code
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                error = "data chunk comes before the format chunk";
                return false;
            }
            if (format != kFormatPcm && format != kFormatFloat) {
                error = fmt::format("sample format {} is not supported (only PCM and float)", format);
                return false;
            }
            bool bitsOk = format == kFormatPcm ? (bits == 8 || bits == 16 || bits == 24 || bits == 32)
                                               : (bits == 32 || bits == 64);
            if (!bitsOk) {
                error = fmt::format("{} bits per sample is not supported", bits);
                return false;
            }
            if (channels != 1 && channels != 2) {
                error = fmt::format("{} channels is not supported (only mono and stereo)", channels);
                return false;
            }
            if (rate < PcmData::kMinRate || rate > PcmData::kMaxRate) {
                error = fmt::format("sample rate {} Hz is outside {}..{} Hz", rate, PcmData::kMinRate,
                                    PcmData::kMaxRate);
                return false;
            }
            // With channels and bits already checked, this also proves blockAlign is not zero
            // before the division below. Stereo 16-bit must give 4.
            if (blockAlign != channels * (bits / 8)) {
                error = fmt::format("block size {} does not match {} channels of {} bits", blockAlign,
                                    channels, bits);
                return false;
            }
            // Also bounds the memory asked for below by the real size of the file.
            if (chunkSize > remaining) {
                error = fmt::format("data chunk says {} bytes but the file has {} after it (truncated?)",
                                    chunkSize, remaining);
                return false;
            }
            // An incomplete last frame is dropped: 10 bytes in blocks of 4 give 2 frames.
            size_t frames = chunkSize / blockAlign;
            out.channels = channels;
            out.frequency = int(rate);
            out.samples.resize(frames * channels);
            int bytes = bits / 8;
            for (size_t i = 0; i < frames * channels; ++i)
                out.samples[i] = ReadSample(body + i * bytes, format, bits);
            return true;
        }
        // A 5-byte chunk advances by 8 + 5 + 1 = 14. A size that runs past the end simply ends the
        // loop, and the missing chunk is reported below.
        pos += 8 + size_t(chunkSize) + (chunkSize & 1); // chunks are padded to even sizes
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

} // namespace pea
