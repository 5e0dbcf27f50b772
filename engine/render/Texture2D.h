#pragma once
// A 2D texture: RGBA8 pixels kept on the CPU, uploaded to the GPU lazily. A
// picture read from a file is decoded when first drawn or asked for (loading reads
// and checks only its header), and, never edited, lets its CPU copy go once the GPU
// has it, decoding the file again when the pixels are asked for.
//
// Loaded as a resource from PNG (or JPEG) files. Pixel rows run bottom to top
// (row 0 is the bottom edge), as GL and the UI's y-up coordinates expect.
// Nothing here touches GL until GLHandle() is asked for while a context is current,
// so textures load and edit the same way headless.
#include "engine/core/Enum.h"
#include "engine/core/Math.h"
#include "engine/scene/Resources.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pea {

enum class FilterMode { Point, Bilinear, Trilinear };
PEA_ENUM(FilterMode, Point, Bilinear, Trilinear)
enum class TextureWrapMode { Repeat, Clamp };
PEA_ENUM(TextureWrapMode, Repeat, Clamp)

class Texture2D : public Resource {
public:
    /// A texture of `width` × `height` pixels filled with `fill`.
    Texture2D(int width, int height, Color fill = Color::white());
    ~Texture2D() override;
    Texture2D(const Texture2D&) = delete;

    /// Pictures wider or taller than this are refused before they are decoded.
    static constexpr int kMaxSize = 8192;

    /// Reads a PNG file's header (size, format), decoding it later; null with an error line
    /// naming the file on failure. Damage past the header is reported when it is decoded,
    /// and the picture is then white.
    static std::shared_ptr<Texture2D> LoadFile(const std::string& filePath);
    /// Decodes a PNG image held in memory; `what` names it in error lines.
    static std::shared_ptr<Texture2D> LoadMemory(const void* data, size_t size, const std::string& what);

    int width() const { return m_width; }
    int height() const { return m_height; }
    /// Pixels as RGBA8, rows bottom to top.
    const std::vector<uint8_t>& pixels() const { return CpuPixels(); }
    /// Writable pixels; call Apply() after editing so the GPU copy is refreshed.
    std::vector<uint8_t>& mutablePixels() { return CpuPixels(); }
    /// True while there is no CPU copy: not decoded yet, or let go (see the top of this file).
    bool released() const { return m_pixels.empty(); }
    Color GetPixel(int x, int y) const;
    /// Out-of-range coordinates are ignored.
    void SetPixel(int x, int y, Color c);
    /// Marks the pixels changed; the next GLHandle() re-uploads them.
    void Apply() { ++m_version; }

    FilterMode filterMode = FilterMode::Trilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;

    /// The GL texture name, uploading first if needed; 0 when no GL context is current.
    /// Leaves the texture bound to GL_TEXTURE_2D of the active texture unit.
    /// Call only while drawing (in the Render phase or a render pass).
    uint32_t GLHandle() const;

    /// A shared 1×1 white texture for untextured draws.
    static const std::shared_ptr<Texture2D>& White();

private:
    Texture2D() = default; // a file's picture before it is decoded
    static std::shared_ptr<Texture2D> DecodeFile(const std::string& filePath);
    /// The CPU copy, decoded from the file again if it was let go.
    std::vector<uint8_t>& CpuPixels() const;

    int m_width = 0, m_height = 0;
    mutable std::vector<uint8_t> m_pixels;
    std::string m_file; // the file read, when the copy may be let go
    uint64_t m_version = 1;
    // GPU copy: rebuilt when the context generation changes, refreshed when the version does.
    mutable uint32_t m_gl = 0;
    mutable uint64_t m_glGeneration = 0;
    mutable uint64_t m_glVersion = 0;
    mutable FilterMode m_glFilter = FilterMode::Trilinear;
    mutable TextureWrapMode m_glWrap = TextureWrapMode::Repeat;
};

} // namespace pea
