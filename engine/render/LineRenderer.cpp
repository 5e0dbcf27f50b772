/*
 * Edits a line's point list and converts it to world space on request, while OnEnable and
 * OnDisable register the line with the RenderSystem and remove it. Points are stored exactly as
 * given; useWorldSpace only changes how WorldPositions reads them.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

namespace pea {

PEA_REGISTER(LineRenderer) {
    t.Field("positions", &LineRenderer::positions);
    t.Field("useWorldSpace", &LineRenderer::useWorldSpace);
    t.Field("loop", &LineRenderer::loop);
    t.Field("startWidth", &LineRenderer::startWidth);
    t.Field("endWidth", &LineRenderer::endWidth);
    t.Field("startColor", &LineRenderer::startColor);
    t.Field("endColor", &LineRenderer::endColor);
    t.Field("texture", &LineRenderer::texture);
}

void LineRenderer::positionCount(int n) {
    // A negative count would turn into a huge size_t in the resize.
    n = std::max(n, 0);
    // Growing two points to four repeats the second one twice, so the new segments have no length
    // until SetPosition moves them.
    Vector3 fill = positions.empty() ? Vector3(0) : positions.back();
    positions.resize(static_cast<size_t>(n), fill);
}

void LineRenderer::SetPosition(int index, const Vector3& p) {
    if (index < 0 || index >= positionCount()) {
        Log::Error("LineRenderer.SetPosition on \"{}\": index {} is outside 0..{}", name(), index,
                   positionCount() - 1);
        return;
    }
    positions[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
    // Out of range gives the origin without the error line that SetPosition writes.
    if (index < 0 || index >= positionCount()) return Vector3(0);
    return positions[static_cast<size_t>(index)];
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    if (useWorldSpace) return positions;
    std::vector<Vector3> out;
    out.reserve(positions.size());
    const Matrix4& m = transform()->localToWorldMatrix();
    // The 1 in w makes the matrix's translation apply.
    for (auto& p : positions) out.push_back(Vector3(m * Vector4(p, 1)));
    return out;
}

void LineRenderer::OnEnable() { Engine::Current().System<RenderSystem>().Register(this); }
void LineRenderer::OnDisable() { Engine::Current().System<RenderSystem>().Unregister(this); }

} // namespace pea
