#pragma once
// Writes an 8-bit RGBA PNG a row at a time, compressing as it goes: a screenshot
// then needs a strip of rows in memory, not the whole image, its filtered copy and
// the compressed file besides (12 MB at 1280x720 the other way).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct z_stream_s;

namespace pea {

class PngWriter {
public:
    PngWriter() = default;
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;
    ~PngWriter();

    /// Creates the file and writes the header; false with `why` set when it cannot.
    bool Open(const std::string& path, int width, int height, std::string& why);
    /// The next row, top to bottom: width * 4 bytes of RGBA.
    bool WriteRow(const uint8_t* rgba);
    /// Ends the image after the last row and closes the file; false if any write failed
    /// (or rows are missing), and the file is then removed.
    bool Finish();

private:
    bool Deflate(const uint8_t* data, size_t size, bool last);
    bool WriteChunk(const char type[4], const uint8_t* data, size_t size);
    void Abandon();

    std::string m_path;
    std::FILE* m_file = nullptr;
    z_stream_s* m_zip = nullptr;
    int m_width = 0, m_height = 0, m_rows = 0;
    size_t m_held = 0; // compressed bytes waiting in m_out
    bool m_failed = false;
    std::vector<uint8_t> m_previous, m_filtered, m_best, m_out;
};

} // namespace pea
