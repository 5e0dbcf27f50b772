#pragma once
// LineRenderer: a ribbon through a list of points, always turned to face the
// camera, its width and colour blending from the start to the end. Drawn unlit
// and alpha-blended (beams, aiming lines, debug paths).
#include "engine/core/Component.h"
#include "engine/render/Texture2D.h"

#include <memory>
#include <vector>

namespace pea {

class LineRenderer : public Component {
    PEA_COMPONENT(LineRenderer, Component)

    /// World points when useWorldSpace, else local to the object.
    std::vector<Vector3> positions;
    bool useWorldSpace = true;
    /// Joins the last point back to the first.
    bool loop = false;
    /// Metres.
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor = Color::white(), endColor = Color::white();
    /// Null draws plain colour; a texture stretches along the whole line.
    std::shared_ptr<Texture2D> texture;

    int positionCount() const { return static_cast<int>(positions.size()); }
    /// Grows with copies of the last point (or the origin), or drops points from the end.
    void positionCount(int n);
    void SetPosition(int index, const Vector3& p);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> points) { positions = std::move(points); }
    /// Points in world space, whatever useWorldSpace says.
    std::vector<Vector3> WorldPositions() const;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace pea
