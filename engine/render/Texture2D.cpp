#include "engine/render/Texture2D.h"

#include "engine/core/InputFile.h"
#include "engine/core/Log.h"
#include "engine/render/GlContext.h"

#include "engine/render/Gl.h" // GL calls for the lazy upload only
#include <stb_image.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace pea {

namespace {
// Clamping comes first so the cast stays in range; adding 0.5 rounds to nearest: 0.5 gives 127.5 +
// 0.5 = 128, and 1 gives 255.5, cut to 255.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
} // namespace

// A zero or negative size becomes 1, so a texture built here has at least one pixel and CpuPixels
// does not take it for an undecoded file.
Texture2D::Texture2D(int width, int height, Color fill)
    : m_width(std::max(width, 1)), m_height(std::max(height, 1)) {
    m_pixels.resize(static_cast<size_t>(m_width) * m_height * 4);
    const uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (size_t i = 0; i < m_pixels.size(); i += 4) std::memcpy(&m_pixels[i], px, 4);
}

// The generation must match because a new context can hand out the same number for another
// texture, which would then be deleted instead.
Texture2D::~Texture2D() {
    // A handle from a context that is gone died with it.
    if (m_gl && gl::HasContext() && m_glGeneration == gl::Generation()) glDeleteTextures(1, &m_gl);
}

namespace {

// The header is checked before anything is decoded: a tiny file may declare a picture of gigabytes.
bool CheckHeader(const void* data, size_t size, const std::string& what, int& w, int& h) {
    // The game ships PNG only; the decoder knows more formats, and their code would be reachable from a file.
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < sizeof kPng || std::memcmp(data, kPng, sizeof kPng) != 0) {
        Log::Error("{}: not a PNG image", what);
        return false;
    }
    if (size > static_cast<size_t>(std::numeric_limits<int>::max())) {
        Log::Error("{}: the file is too large", what);
        return false;
    }
    int n = 0;
    if (!stbi_info_from_memory(static_cast<const stbi_uc*>(data), static_cast<int>(size), &w, &h, &n)) {
        Log::Error("{}: cannot decode the image ({})", what, stbi_failure_reason());
        return false;
    }
    if (w < 1 || h < 1 || w > Texture2D::kMaxSize || h > Texture2D::kMaxSize) {
        Log::Error("{}: the image is {}x{}; at most {}x{} is allowed", what, w, h, Texture2D::kMaxSize,
                   Texture2D::kMaxSize);
        return false;
    }
    // Every PNG ends with its IEND chunk; without it the file was cut short, and the
    // decoder would fill the missing rows in silence.
    static const unsigned char kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
    if (size < sizeof kPng + sizeof kEnd ||
        std::memcmp(static_cast<const unsigned char*>(data) + size - sizeof kEnd, kEnd, sizeof kEnd) != 0) {
        Log::Error("{}: the PNG is cut short (it does not end with its IEND chunk)", what);
        return false;
    }
    return true;
}

} // namespace

std::shared_ptr<Texture2D> Texture2D::LoadMemory(const void* data, size_t size, const std::string& what) {
    int w = 0, h = 0, n = 0;
    if (!CheckHeader(data, size, what, w, h)) return nullptr;
    const auto* bytes = static_cast<const stbi_uc*>(data);
    // The last argument asks for four channels whatever the file holds, which the row size below
    // relies on; n receives the file's own count and is not used.
    stbi_uc* img = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &n, 4);
    if (!img) {
        Log::Error("{}: cannot decode the image ({})", what, stbi_failure_reason());
        return nullptr;
    }
    auto tex = std::make_shared<Texture2D>(w, h);
    // Files store the top row first; we keep the bottom row first.
    const size_t row = static_cast<size_t>(w) * 4;
    // With h = 3, row 0 is copied from decoded row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < h; ++y) std::memcpy(&tex->m_pixels[y * row], img + (h - 1 - y) * row, row);
    stbi_image_free(img);
    return tex;
}

std::shared_ptr<Texture2D> Texture2D::LoadFile(const std::string& filePath) {
    std::string bytes, error;
    if (!InputFile::Read(filePath, bytes, error)) {
        Log::Error("{}: {}", filePath, error);
        return nullptr;
    }
    // Only the header now: the pixels are decoded when first drawn or asked for, so a
    // picture that is loaded with a scene but never shown (a hidden panel's) costs nothing.
    int w = 0, h = 0;
    if (!CheckHeader(bytes.data(), bytes.size(), filePath, w, h)) return nullptr;
    // The private constructor leaves m_pixels empty, which marks the picture as not decoded; the
    // public one would fill it.
    std::shared_ptr<Texture2D> tex(new Texture2D());
    tex->m_width = w, tex->m_height = h;
    tex->m_file = filePath;
    return tex;
}

// Reads and checks the file afresh, since it may have changed after LoadFile saw it.
std::shared_ptr<Texture2D> Texture2D::DecodeFile(const std::string& filePath) {
    std::string bytes, error;
    if (!InputFile::Read(filePath, bytes, error)) {
        Log::Error("{}: {}", filePath, error);
        return nullptr;
    }
    return LoadMemory(bytes.data(), bytes.size(), filePath);
}

// Pointers into the returned buffer last until GLHandle lets the copy go, so fetch them again
// after drawing.
std::vector<uint8_t>& Texture2D::CpuPixels() const {
    if (m_pixels.empty()) {
        auto again = DecodeFile(m_file);
        // The size was fixed at load and callers index by it, so a decoded picture of another size
        // cannot be taken over.
        if (again && again->m_width == m_width && again->m_height == m_height) {
            m_pixels = std::move(again->m_pixels);
        } else {
            if (again) Log::Error("{}: the picture changed size since it was loaded; shown white", m_file);
            else Log::Error("{}: shown white", m_file);
            // The white fill has the promised size and is not empty, so further calls neither
            // decode nor log again while it is kept.
            m_pixels.assign(static_cast<size_t>(m_width) * m_height * 4, 255);
        }
    }
    return m_pixels;
}

// Coordinates outside the picture read the nearest edge pixel: x = -3 reads column 0. SetPixel
// ignores them instead.
Color Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, m_width - 1);
    y = std::clamp(y, 0, m_height - 1);
    // Four bytes a pixel, row by row: at width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 =
    // 36.
    const uint8_t* p = &CpuPixels()[(static_cast<size_t>(y) * m_width + x) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    uint8_t* p = &CpuPixels()[(static_cast<size_t>(y) * m_width + x) * 4];
    p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b), p[3] = ToByte(c.a);
}

uint32_t Texture2D::GLHandle() const {
    if (!gl::HasContext()) return 0;
    if (m_glGeneration != gl::Generation()) {
        m_gl = 0; // belonged to an earlier context
        m_glGeneration = gl::Generation();
    }
    // True on the first call and after a context change; either way the new GL texture has neither
    // pixels nor parameters yet.
    const bool fresh = m_gl == 0;
    if (fresh) glGenTextures(1, &m_gl);
    glBindTexture(GL_TEXTURE_2D, m_gl);
    if (fresh || m_glVersion != m_version) {
        // The rows are packed without padding. A leftover alignment of 8 would make GL expect 16
        // bytes for a 3-pixel row of 12.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     CpuPixels().data());
        // The Bilinear and Trilinear minifying filters below sample mipmaps, so these are rebuilt
        // after each upload.
        glGenerateMipmap(GL_TEXTURE_2D);
        m_glVersion = m_version;
        // A picture as its file has it lives on in the GPU copy (and the file).
        if (!m_file.empty() && m_version == 1) std::vector<uint8_t>().swap(m_pixels);
    }
    // GL keeps these settings per texture, so they are sent again only when a public field changed
    // or the texture is new; the cached values say nothing about a new one.
    if (fresh || m_glFilter != filterMode || m_glWrap != wrapMode) {
        GLint mag = filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        GLint min = filterMode == FilterMode::Point      ? GL_NEAREST
                    : filterMode == FilterMode::Bilinear ? GL_LINEAR_MIPMAP_NEAREST
                                                         : GL_LINEAR_MIPMAP_LINEAR;
        GLint wrap = wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        m_glFilter = filterMode;
        m_glWrap = wrapMode;
    }
    return m_gl;
}

// Lives until the program ends, across contexts; GLHandle makes it a new GL copy for each
// generation.
const std::shared_ptr<Texture2D>& Texture2D::White() {
    static const std::shared_ptr<Texture2D> white = std::make_shared<Texture2D>(1, 1, Color::white());
    return white;
}

PEA_RESOURCE_LOADER(Texture2D, (std::vector<std::string>{".png"}), Texture2D::LoadFile);

} // namespace pea
