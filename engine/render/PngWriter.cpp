#include "engine/render/PngWriter.h"

#include <png.h>

#include <cstdio>

namespace pea {

namespace {

// libpng reports a failure by jumping back out of the call that failed, to here:
// what runs inside `write` only calls libpng, so no C++ object is skipped over.
template <class F> bool Guarded(png_structp png, F write) {
    if (setjmp(png_jmpbuf(png))) return false;
    write();
    return true;
}

void IgnoreWarning(png_structp, png_const_charp) {}

} // namespace

PngWriter::~PngWriter() { Abandon(); }

void PngWriter::OnError(png_struct_def* png, const char* message) {
    static_cast<PngWriter*>(png_get_error_ptr(png))->m_error = message;
    png_longjmp(png, 1);
}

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
    m_height = height, m_rows = 0, m_failed = false;
    m_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, OnError, IgnoreWarning);
    m_info = m_png ? png_create_info_struct(m_png) : nullptr;
    const bool ok =
        m_info && Guarded(m_png, [this, width, height] {
            png_init_io(m_png, m_file);
            png_set_IHDR(m_png, m_info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
                         PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_set_compression_level(m_png, 6);
            png_write_info(m_png, m_info);
        });
    if (!ok) {
        why = m_error.empty() ? "cannot start the image" : "cannot write the file: " + m_error;
        Abandon();
    }
    return ok;
}

bool PngWriter::WriteRow(const uint8_t* rgba) {
    if (!m_png || m_failed || m_rows >= m_height) return false;
    m_failed = !Guarded(m_png, [this, rgba] { png_write_row(m_png, rgba); });
    m_rows += !m_failed;
    return !m_failed;
}

bool PngWriter::Finish() {
    bool ok =
        m_png && !m_failed && m_rows == m_height && Guarded(m_png, [this] { png_write_end(m_png, nullptr); });
    png_destroy_write_struct(&m_png, &m_info);
    if (m_file) {
        ok = std::fflush(m_file) == 0 && !std::ferror(m_file) && ok;
        ok = std::fclose(m_file) == 0 && ok;
        m_file = nullptr;
    }
    if (!ok && !m_path.empty()) std::remove(m_path.c_str());
    m_path.clear();
    return ok;
}

void PngWriter::Abandon() {
    if (m_png || m_file || !m_path.empty()) {
        m_failed = true;
        Finish();
    }
}

} // namespace pea
