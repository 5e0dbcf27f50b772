#include "engine/audio/VorbisHeaders.h"

#include <ogg/ogg.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pea {

namespace {

// The first three packets of the first logical stream: identification, comment, setup.
std::vector<std::vector<uint8_t>> HeaderPackets(const std::vector<uint8_t>& bytes) {
    std::vector<std::vector<uint8_t>> packets;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    ogg_stream_state stream;
    bool streaming = false;
    char* buffer = ogg_sync_buffer(&sync, long(bytes.size()));
    if (buffer && !bytes.empty()) {
        std::memcpy(buffer, bytes.data(), bytes.size());
        ogg_sync_wrote(&sync, long(bytes.size()));
    }
    ogg_page page;
    // -1 is bytes skipped to find the next page (garbage, a page whose checksum fails): the
    // library reads on past them, and so must this.
    for (int got; packets.size() < 3 && (got = ogg_sync_pageout(&sync, &page)) != 0;) {
        if (got < 0) continue;
        if (!streaming) {
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            streaming = true;
        }
        if (ogg_stream_pagein(&stream, &page) != 0) continue; // another stream's page
        ogg_packet packet;
        while (packets.size() < 3 && ogg_stream_packetout(&stream, &packet) == 1)
            packets.emplace_back(packet.packet, packet.packet + packet.bytes);
    }
    if (streaming) ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    return packets;
}

int ILog(uint32_t v) {
    int r = 0;
    while (v) {
        ++r;
        v >>= 1;
    }
    return r;
}

// The number of values a lookup-type-1 codebook stores: the largest r with r^dim <= entries.
int64_t Type1Values(int64_t entries, int64_t dim) {
    auto fits = [&](int64_t r) {
        int64_t power = 1;
        for (int64_t i = 0; i < dim; ++i) {
            if (power > entries / r) return false;
            power *= r;
        }
        return true;
    };
    int64_t r = std::max<int64_t>(1, int64_t(std::floor(std::pow(double(entries), 1.0 / double(dim)))));
    while (r > 1 && !fits(r)) --r;
    while (fits(r + 1)) ++r;
    return r;
}

std::string IdentificationProblem(const std::vector<uint8_t>& p) {
    if (p.size() < 30 || p[0] != 1 || std::memcmp(&p[1], "vorbis", 6) != 0) return {};
    const int channels = p[11];
    const uint32_t rate =
        uint32_t(p[12]) | uint32_t(p[13]) << 8 | uint32_t(p[14]) << 16 | uint32_t(p[15]) << 24;
    const int small = 1 << (p[28] & 15), large = 1 << (p[28] >> 4);
    if (channels == 0) return "the header gives no channels";
    if (rate == 0) return "the header gives a sample rate of 0";
    if (small < 64 || small > large || large > 8192)
        return fmt::format("block sizes {} and {} are not two powers of two from 64 to 8192 in order", small,
                           large);
    return {};
}

std::string SetupProblem(std::vector<uint8_t>& p) {
    if (p.size() < 8 || p[0] != 5 || std::memcmp(&p[1], "vorbis", 6) != 0) return {};
    oggpack_buffer b;
    oggpack_readinit(&b, p.data() + 7, int(p.size() - 7));
    const long books = oggpack_read(&b, 8) + 1;
    for (long n = 0; n < books; ++n) {
        if (oggpack_read(&b, 24) != 0x564342) return {}; // out of step: the library refuses it
        const long dim = oggpack_read(&b, 16), entries = oggpack_read(&b, 24);
        if (dim < 0 || entries <= 0) return {};
        if (oggpack_read(&b, 1) == 0) { // lengths one by one, or only for the entries used
            const long sparse = oggpack_read(&b, 1);
            for (long e = 0; e < entries; ++e)
                if (!sparse || oggpack_read(&b, 1) == 1) oggpack_read(&b, 5);
        } else { // lengths in runs
            oggpack_read(&b, 5);
            for (long e = 0; e < entries;) {
                const long run = oggpack_read(&b, ILog(uint32_t(entries - e)));
                if (run < 0) return {};
                e += run;
            }
        }
        const long lookup = oggpack_read(&b, 4);
        if (lookup == 0) continue;
        if (lookup != 1 && lookup != 2) return {};
        if (dim == 0) return fmt::format("codebook {} has values but vectors of no length", n);
        oggpack_read(&b, 32); // minimum
        oggpack_read(&b, 32); // step
        const long bits = oggpack_read(&b, 4) + 1;
        oggpack_read(&b, 1);
        const int64_t values = lookup == 1 ? Type1Values(entries, dim) : int64_t(entries) * dim;
        const int64_t left = int64_t(p.size() - 7) * 8 - oggpack_bits(&b);
        if (values * bits > left) return {}; // cut short: the library refuses it
        for (int64_t skip = values * bits; skip > 0; skip -= 24) oggpack_read(&b, int(skip < 24 ? skip : 24));
    }
    return {};
}

} // namespace

std::string VorbisHeaders::Problem(const std::vector<uint8_t>& bytes) {
    std::vector<std::vector<uint8_t>> packets = HeaderPackets(bytes);
    if (packets.size() < 3) return {};
    if (std::string p = IdentificationProblem(packets[0]); !p.empty()) return p;
    return SetupProblem(packets[2]);
}

} // namespace pea
