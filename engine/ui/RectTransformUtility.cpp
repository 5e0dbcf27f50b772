/*
 * Finds where a screen point lands on an element by intersecting a line with the rectangle's
 * plane. The world-space test does the geometry; the local-space and containment tests build on it
 * in turn, passing its failure along. With no camera the line starts at the pixel coordinates and
 * runs along z.
 */
#include "engine/ui/RectTransformUtility.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace pea {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* cam, Vector3& worldPoint) {
    if (!rect) return false;
    Vector3 origin(screenPoint, 0), dir(0, 0, 1);
    if (cam) {
        // Two points along the pixel's line of sight, from the near plane inwards.
        float nearPlane = std::max(cam->nearClipPlane, 1e-4f);
        origin = cam->ScreenToWorldPoint({screenPoint, nearPlane});
        dir = Normalize(cam->ScreenToWorldPoint({screenPoint, nearPlane + 1}) - origin);
    }
    const Transform* t = rect->transform();
    Vector3 normal = t->rotation() * Vec3::forward;
    float along = Dot(dir, normal);
    // A line nearly parallel to the plane has no usable crossing, and dividing by so small a value
    // would blow up.
    if (std::abs(along) < 1e-6f) return false;
    // Signed distance along the line. For an unrotated overlay element at z 5 it is 5; a flipped
    // normal changes both signs and gives the same distance.
    float hit = Dot(t->position() - origin, normal) / along;
    // Without a camera the line runs both ways: an overlay element may sit at any depth.
    if (cam && hit < 0) return false;
    worldPoint = origin + dir * hit;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* cam, Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, world)) return false;
    localPoint = Vector2(rect->transform()->InverseTransformPoint(world));
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                        const Camera* cam) {
    Vector2 local;
    // The local point is read only after the conversion succeeds, since a failed one leaves it
    // unset.
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local) && rect->rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, const Vector3& worldPoint) {
    return cam ? Vector2(cam->WorldToScreenPoint(worldPoint)) : Vector2(worldPoint);
}

} // namespace pea
