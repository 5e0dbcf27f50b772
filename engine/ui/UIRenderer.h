#pragma once
// UIRenderer: draws UI draw lists with OpenGL 3.3 (one program, one streamed
// vertex buffer, a GPU copy of each font's glyph atlas). Used by the UI system
// from the renderer's passes, with the GL context current; never made headless.
#include "engine/core/Math.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace pea {

class GlyphAtlas;
struct UIDrawList;

class UIRenderer {
public:
    UIRenderer() = default;
    ~UIRenderer();
    UIRenderer(const UIRenderer&) = delete;

    /// Draws the list; `worldToClip` maps its positions to GL clip space. With
    /// `depthTest` the UI is hidden behind nearer scene objects (camera canvases).
    void Draw(const UIDrawList& list, const Matrix4& worldToClip, bool depthTest);
    /// Draw calls made since the renderer was created (tests, statistics).
    int drawCalls() const { return m_drawCalls; }

private:
    bool Ready();
    uint32_t AtlasTexture(const GlyphAtlas& atlas);
    void Release();

    uint64_t m_generation = 0; // GL context the objects below belong to
    uint32_t m_program = 0, m_vao = 0, m_vbo = 0, m_ebo = 0;
    int m_uWorldToClip = -1, m_uTexture = -1;
    bool m_failed = false;
    struct AtlasCopy {
        uint32_t texture = 0;
        uint64_t version = 0;
        int width = 0, height = 0;
    };
    std::unordered_map<uint64_t, AtlasCopy> m_atlases;
    std::vector<uint8_t> m_expanded; // a glyph atlas as WebGL 2 takes it (the web only)
    int m_drawCalls = 0;
};

} // namespace pea
