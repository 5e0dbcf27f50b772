/*
 * Builds indexed triangles for UI graphics and measures their area; quads are passed on to
 * AddFan() as four-cornered polygons.
 */
#include "engine/ui/UIMesh.h"

#include <cmath>

namespace pea {

void UIMesh::AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color c) {
    UIVertex v[4] = {{min, uvMin, c},
                     {{min.x, max.y}, {uvMin.x, uvMax.y}, c},
                     {max, uvMax, c},
                     {{max.x, min.y}, {uvMax.x, uvMin.y}, c}};
    AddFan(v, 4);
}

// Four vertices give the triangles (0, 1, 2) and (0, 2, 3), offset by the vertices already
// present. Fewer than three add nothing.
void UIMesh::AddFan(const UIVertex* v, int count) {
    if (count < 3) return;
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), v, v + count);
    for (int i = 1; i + 1 < count; ++i) {
        indices.push_back(base);
        indices.push_back(base + i);
        indices.push_back(base + i + 1);
    }
}

float UIMesh::Area() const {
    float area = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vector2 a = vertices[indices[i]].position, b = vertices[indices[i + 1]].position,
                c = vertices[indices[i + 2]].position;
        // Half the absolute cross product, so winding does not matter; overlapping triangles count
        // twice.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

} // namespace pea
