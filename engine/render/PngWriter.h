#pragma once
// Writes an 8-bit RGBA PNG a row at a time through libpng's row writer, which
// compresses as it goes: a screenshot then needs a strip of rows in memory, not
// the whole image and the compressed file besides.
#include <cstdint>
#include <cstdio>
#include <string>

struct png_struct_def;
struct png_info_def;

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
    static void OnError(png_struct_def* png, const char* message);
    void Abandon();

    std::string m_path;
    std::string m_error; // libpng's last complaint
    std::FILE* m_file = nullptr;
    png_struct_def* m_png = nullptr;
    png_info_def* m_info = nullptr;
    int m_height = 0, m_rows = 0;
    bool m_failed = false;
};

} // namespace pea
