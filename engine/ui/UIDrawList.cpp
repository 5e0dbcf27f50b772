/*
 * Flattens a canvas into shared vertex and index arrays. AddCanvas() lets each visible graphic
 * fill a scratch mesh, moves it to world space and appends it, extending the last batch or opening
 * a new one. Graphics keep their collected order, since that decides what covers what.
 */
#include "engine/ui/UIDrawList.h"

#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace pea {

void UIDrawList::Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
}

void UIDrawList::AddCanvas(Canvas* canvas) {
    std::vector<Graphic*> graphics;
    UISystem::CollectGraphics(canvas, graphics);
    UIMesh mesh;
    const bool overlay = canvas->IsOverlay();
    for (Graphic* g : graphics) {
        if (g->DrawColor().a <= 0) continue;
        mesh.Clear();
        g->PopulateMesh(mesh);
        if (mesh.indices.empty()) continue;
        UITexture texture = g->mainTexture();
        // Only neighbours with the same texture share a batch; merging distant ones would change
        // the drawing order.
        if (batches.empty() || !(batches.back().texture == texture))
            batches.push_back({texture, static_cast<uint32_t>(indices.size()), 0});
        // Local z is 0, so a point is origin + x * right + y * up of the element's matrix.
        const Matrix4& toWorld = g->transform()->localToWorldMatrix();
        const Vector3 right(toWorld[0]), up(toWorld[1]);
        Vector3 origin(toWorld[3]);
        // Shifts the whole mesh by its first vertex's rounding error: (10.3, 20.6) moves by (-0.3,
        // 0.4), so spacing within it is kept.
        if (overlay && g->snapsToPixels()) {
            Vector3 first = origin + right * mesh.vertices[0].position.x + up * mesh.vertices[0].position.y;
            origin += Vector3(glm::round(Vector2(first)) - Vector2(first), 0);
        }
        auto base = static_cast<uint32_t>(vertices.size());
        vertices.reserve(vertices.size() + mesh.vertices.size());
        for (const UIVertex& v : mesh.vertices)
            vertices.push_back({origin + right * v.position.x + up * v.position.y, v.uv, v.color});
        for (uint32_t i : mesh.indices) indices.push_back(base + i);
        batches.back().indexCount += static_cast<uint32_t>(mesh.indices.size());
    }
}

} // namespace pea
