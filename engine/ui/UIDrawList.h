#pragma once
// UIDrawList: one canvas's triangles in world space (screen pixels for an
// overlay, metres for a camera canvas), in drawing order, cut into batches
// that share a texture. Built on the CPU each frame it is drawn (no GL), so
// tests and benchmarks can look at what would be drawn.
#include "engine/core/Math.h"
#include "engine/ui/UIMesh.h"

#include <cstdint>
#include <vector>

namespace pea {

class Canvas;

struct UIDrawVertex {
    Vector3 position;
    Vector2 uv;
    Color color;
};

struct UIDrawBatch {
    UITexture texture;
    uint32_t firstIndex = 0, indexCount = 0;
};

struct UIDrawList {
    std::vector<UIDrawVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UIDrawBatch> batches;

    void Clear();
    /// Appends the canvas's visible graphics (fully transparent ones are skipped;
    /// they may still take pointers).
    void AddCanvas(Canvas* canvas);
};

} // namespace pea
