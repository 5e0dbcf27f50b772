/*
 * Streams an image to disk: Open writes the signature and IHDR, each WriteRow filters one row and
 * feeds it to zlib, and Finish flushes the rest and writes IEND. Deflate gathers output in m_out
 * across calls and passes it to WriteChunk in blocks of up to 64 KiB. A failed write or
 * compression sets m_failed, after which rows are refused and Finish fails. A file that does not
 * reach a good Finish is removed.
 */
#include "engine/render/PngWriter.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace pea {

namespace {

constexpr size_t kChunkBytes = 64 * 1024;

void PutBigEndian(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

// Picks the neighbour nearest to a + b - c. With a 10, b 20 and c 10 the estimate is 20, so b
// wins. Ties go to a, then b; PNG readers break them the same way, so the order must stay.
int Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

} // namespace

PngWriter::~PngWriter() { Abandon(); }

bool PngWriter::Open(const std::string& path, int width, int height, std::string& why) {
    Abandon();
    if (width <= 0 || height <= 0) {
        why = "the image is empty";
        return false;
    }
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file) {
        why = "cannot create the file";
        return false;
    }
    m_path = path;
    m_width = width, m_height = height, m_rows = 0, m_held = 0, m_failed = false;
    m_zip = new z_stream_s{};
    if (deflateInit(m_zip, 6) != Z_OK) {
        // Deleted here because Abandon would call deflateEnd on a stream that never started;
        // Abandon still closes and removes the file.
        delete m_zip;
        m_zip = nullptr;
        Abandon();
        why = "cannot start compressing";
        return false;
    }
    const size_t stride = size_t(width) * 4;
    // The row above the first counts as zeros. The filtered rows are one byte longer, for the
    // filter number in front.
    m_previous.assign(stride, 0);
    m_filtered.resize(stride + 1);
    m_best.resize(stride + 1);
    m_out.resize(kChunkBytes);
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    uint8_t header[13] = {};
    PutBigEndian(header, uint32_t(width));
    PutBigEndian(header + 4, uint32_t(height));
    header[8] = 8; // bits per channel
    header[9] = 6; // RGBA
    if (std::fwrite(kSignature, 1, 8, m_file) != 8 || !WriteChunk("IHDR", header, sizeof header)) {
        Abandon();
        why = "cannot write the file";
        return false;
    }
    return true;
}

bool PngWriter::WriteRow(const uint8_t* rgba) {
    if (!m_file || m_failed || m_rows >= m_height) return false;
    // Each row takes the filter that leaves the smallest sum of (signed) bytes, the usual
    // guess at what compresses best.
    const size_t stride = size_t(m_width) * 4;
    const uint8_t* up = m_previous.data();
    long bestCost = -1;
    for (uint8_t filter = 0; filter < 5; ++filter) {
        m_filtered[0] = filter;
        long cost = 0;
        for (size_t i = 0; i < stride; ++i) {
            // Left, above and above-left; four bytes back is the same channel of the previous
            // pixel. Left of the image they are 0.
            const int a = i >= 4 ? rgba[i - 4] : 0, b = up[i], c = i >= 4 ? up[i - 4] : 0;
            int predicted = 0;
            switch (filter) {
            case 1: predicted = a; break;
            case 2: predicted = b; break;
            case 3: predicted = (a + b) / 2; break;
            case 4: predicted = Paeth(a, b, c); break;
            default: break;
            }
            // Wraps modulo 256, which a reader undoes the same way: 3 - 5 is stored as 254 and,
            // read as signed, adds 2 to the cost.
            const auto v = uint8_t(rgba[i] - predicted);
            m_filtered[i + 1] = v;
            cost += std::abs(int(int8_t(v)));
        }
        // After the swap m_filtered holds the former best, which the next filter overwrites
        // completely. On equal cost the earlier filter stays.
        if (bestCost < 0 || cost < bestCost) {
            bestCost = cost;
            m_best.swap(m_filtered);
        }
    }
    // Keeps the raw row, since predictions use unfiltered bytes.
    std::memcpy(m_previous.data(), rgba, stride);
    ++m_rows;
    return Deflate(m_best.data(), m_best.size(), false);
}

bool PngWriter::Finish() {
    if (!m_file) return false;
    bool ok = !m_failed && m_rows == m_height && Deflate(nullptr, 0, true) && WriteChunk("IEND", nullptr, 0);
    ok = std::fclose(m_file) == 0 && ok;
    // Cleared so that Abandon does not delete the finished file.
    m_file = nullptr;
    if (!ok) std::remove(m_path.c_str());
    Abandon();
    return ok;
}

bool PngWriter::Deflate(const uint8_t* data, size_t size, bool last) {
    m_zip->next_in = const_cast<Bytef*>(data);
    m_zip->avail_in = uInt(size);
    for (;;) {
        // Continues behind the bytes held from earlier calls; a full buffer was written out and
        // m_held reset, so zlib has room here.
        m_zip->next_out = m_out.data() + m_held;
        m_zip->avail_out = uInt(kChunkBytes - m_held);
        const int result = deflate(m_zip, last ? Z_FINISH : Z_NO_FLUSH);
        if (result == Z_STREAM_ERROR) return !(m_failed = true);
        m_held = kChunkBytes - m_zip->avail_out;
        // A full buffer goes out as one IDAT chunk; a part waits for more rows, or the end.
        const bool done = last ? result == Z_STREAM_END : m_zip->avail_in == 0;
        if (m_held == kChunkBytes || (done && last && m_held > 0)) {
            if (!WriteChunk("IDAT", m_out.data(), m_held)) return false;
            m_held = 0;
        }
        if (done) return true;
    }
}

// The length counts the data alone, while the checksum covers type and data.
bool PngWriter::WriteChunk(const char type[4], const uint8_t* data, size_t size) {
    uint8_t head[8];
    PutBigEndian(head, uint32_t(size));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
    if (size) crc = crc32(crc, data, uInt(size));
    uint8_t tail[4];
    PutBigEndian(tail, uint32_t(crc));
    if (std::fwrite(head, 1, 8, m_file) != 8 || (size && std::fwrite(data, 1, size, m_file) != size) ||
        std::fwrite(tail, 1, 4, m_file) != 4)
        m_failed = true;
    return !m_failed;
}

void PngWriter::Abandon() {
    if (m_zip) {
        deflateEnd(m_zip);
        delete m_zip;
        m_zip = nullptr;
    }
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
        std::remove(m_path.c_str());
    }
    m_previous = {}, m_filtered = {}, m_best = {}, m_out = {};
}

} // namespace pea
