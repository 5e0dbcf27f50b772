#include "engine/audio/OggVorbisStream.h"

#include "engine/audio/VorbisHeaders.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstring>

namespace pea {

namespace {

struct Memory {
    OggVorbisStream::Bytes bytes;
    size_t pos = 0;
};

size_t MemRead(void* dst, size_t size, size_t count, void* src) {
    auto* m = static_cast<Memory*>(src);
    size_t want = size * count;
    size_t n = std::min(want, m->bytes->size() - m->pos);
    if (n == 0) return 0; // an empty file has no bytes to copy from
    std::memcpy(dst, m->bytes->data() + m->pos, n);
    m->pos += n;
    return size ? n / size : 0;
}
int MemSeek(void* src, ogg_int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(src);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? ogg_int64_t(m->pos)
                                            : ogg_int64_t(m->bytes->size());
    ogg_int64_t to = base + offset;
    if (to < 0 || to > ogg_int64_t(m->bytes->size())) return -1;
    m->pos = size_t(to);
    return 0;
}
long MemTell(void* src) { return long(static_cast<Memory*>(src)->pos); }

const char* VorbisError(long code) {
    switch (code) {
    case OV_EREAD: return "read error";
    case OV_ENOTVORBIS: return "not an Ogg Vorbis stream";
    case OV_EVERSION: return "unsupported Vorbis version";
    case OV_EBADHEADER: return "damaged Vorbis header";
    case OV_EFAULT: return "decoder fault";
    case OV_HOLE: return "damaged or missing data";
    case OV_EBADLINK: return "damaged stream link";
    case OV_EINVAL: return "invalid stream";
    default: return "damaged stream";
    }
}

// The page at `at` if it is one the library would accept (capture pattern, whole
// header and body inside the bytes, checksum right): its serial number, else -1.
int64_t PageSerialAt(const std::vector<uint8_t>& b, size_t at) {
    constexpr size_t kHeader = 27;
    if (b.size() - at < kHeader || std::memcmp(&b[at], "OggS", 4) != 0) return -1;
    size_t segments = b[at + 26];
    if (b.size() - at < kHeader + segments) return -1;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += b[at + kHeader + i];
    size_t headerSize = kHeader + segments;
    if (b.size() - at - headerSize < body) return -1;
    uint8_t header[kHeader + 255];
    std::memcpy(header, &b[at], headerSize);
    ogg_page page{header, long(headerSize), const_cast<uint8_t*>(&b[at + headerSize]), long(body)};
    ogg_page_checksum_set(&page); // recomputes the checksum into our copy of the header
    if (std::memcmp(header + 22, &b[at + 22], 4) != 0) return -1;
    return int64_t(uint32_t(b[at + 14]) | uint32_t(b[at + 15]) << 8 | uint32_t(b[at + 16]) << 16 |
                   uint32_t(b[at + 17]) << 24);
}

// True when every page anywhere in the bytes belongs to one logical stream.
// Chained and multiplexed files are refused before the library sees them: we
// play neither, and libvorbisfile 1.3.7 leaks the next link's serial-number list
// when that link's headers are damaged (its search for link boundaries returns
// early without freeing it), so a crafted file could leak at every load. Pages
// are looked for at every offset, as the library's backward search for the last
// page may land inside another page's body.
bool OneLogicalStream(const std::vector<uint8_t>& b) {
    int64_t first = -1;
    for (size_t at = 0; at + 4 <= b.size(); ++at) {
        const void* hit = std::memchr(&b[at], 'O', b.size() - at);
        if (!hit) break;
        at = size_t(static_cast<const uint8_t*>(hit) - b.data());
        int64_t serial = PageSerialAt(b, at);
        if (serial < 0) continue;
        if (first < 0) first = serial;
        else if (serial != first) return false;
    }
    return true;
}

} // namespace

struct OggVorbisStream::File {
    Memory memory;
    OggVorbis_File vf{};
    bool open = false;
    ~File() {
        if (open) ov_clear(&vf);
    }
};

std::unique_ptr<OggVorbisStream> OggVorbisStream::Open(Bytes bytes, std::string& error) {
    std::unique_ptr<OggVorbisStream> s(new OggVorbisStream());
    s->m_file = std::make_unique<File>();
    File& f = *s->m_file;
    f.memory.bytes = std::move(bytes);
    if (!OneLogicalStream(*f.memory.bytes)) {
        error = "chained or multiplexed streams are not supported (only one logical stream)";
        return nullptr;
    }
    if (std::string problem = VorbisHeaders::Problem(*f.memory.bytes); !problem.empty()) {
        error = problem;
        return nullptr;
    }
    ov_callbacks cb{MemRead, MemSeek, nullptr, MemTell};
    int rc = ov_open_callbacks(&f.memory, &f.vf, nullptr, 0, cb);
    if (rc != 0) {
        error = VorbisError(rc);
        return nullptr;
    }
    f.open = true;
    vorbis_info* info = ov_info(&f.vf, -1);
    if (!info) {
        error = "no stream information";
        return nullptr;
    }
    if (info->channels != 1 && info->channels != 2) {
        error = fmt::format("{} channels is not supported (only mono and stereo)", info->channels);
        return nullptr;
    }
    if (ov_streams(&f.vf) != 1) {
        error = "chained streams are not supported";
        return nullptr;
    }
    if (info->rate < long(PcmData::kMinRate) || info->rate > long(PcmData::kMaxRate)) {
        error = fmt::format("sample rate {} Hz is outside {}..{} Hz", info->rate, PcmData::kMinRate,
                            PcmData::kMaxRate);
        return nullptr;
    }
    s->m_channels = info->channels;
    s->m_frequency = int(info->rate);
    ogg_int64_t total = ov_pcm_total(&f.vf, -1);
    if (total < 0) {
        error = "cannot tell the stream's length";
        return nullptr;
    }
    // Each audio packet takes at least one byte of the file and decodes to at most
    // half the long block (4096 frames), so a larger length is a damaged header.
    int64_t most = int64_t(f.memory.bytes->size()) * (vorbis_info_blocksize(info, 1) / 2);
    if (total > most) {
        error = fmt::format("the header declares {} frames, more than {} bytes can hold", total,
                            f.memory.bytes->size());
        return nullptr;
    }
    s->m_frames = total;
    return s;
}

OggVorbisStream::~OggVorbisStream() = default;

int64_t OggVorbisStream::Read(int16_t* out, int64_t frames) {
    int64_t done = 0;
    char* dst = reinterpret_cast<char*>(out);
    const int64_t frameBytes = 2 * m_channels;
    int holes = 0;
    while (done < frames) {
        int section = 0;
        long want = long(std::min<int64_t>((frames - done) * frameBytes, 1 << 16));
        long got = ov_read(&m_file->vf, dst + done * frameBytes, want, 0, 2, 1, &section);
        if (got == OV_HOLE && ++holes < 64) continue; // a lost page; the decoder carries on after it
        if (got <= 0) break;
        done += got / frameBytes;
    }
    return done;
}

bool OggVorbisStream::Seek(int64_t frame) { return ov_pcm_seek(&m_file->vf, frame) == 0; }

bool OggVorbisStream::ReadAll(PcmData& out, std::string& error) {
    out.channels = m_channels;
    out.frequency = m_frequency;
    out.samples.clear();
    // The declared length comes from the last page's header and may be anything:
    // memory grows with what actually decodes, never ahead of it.
    if (m_frames > PcmData::kMaxDecodedFrames) {
        error = fmt::format("{} frames is longer than a clip may decode to ({})", m_frames,
                            PcmData::kMaxDecodedFrames);
        return false;
    }
    constexpr int64_t kChunk = 1 << 14;
    int64_t got = 0;
    while (got < m_frames) {
        int64_t want = std::min(kChunk, m_frames - got);
        out.samples.resize(size_t(got + want) * m_channels);
        int64_t n = Read(out.samples.data() + got * m_channels, want);
        got += n;
        if (n < want) break;
    }
    out.samples.resize(size_t(got) * m_channels);
    if (got < m_frames) {
        error = fmt::format("stream ends after {} of {} frames (damaged?)", got, m_frames);
        return false;
    }
    return true;
}

} // namespace pea
