/*
 * Maps world points to pixels and pixels back to world rays, using the same matrix and pixel
 * rectangle both ways.
 */
#include "engine/ui/ScreenView.h"

namespace pea {

Vector3 ScreenView::WorldToScreenPoint(const Vector3& world) const {
    Vector4 clip = worldToClip * Vector4(world, 1);
    float w = clip.w != 0 ? clip.w : 1e-12f;
    Vector2 ndc = Vector2(clip) / w;
    Vector2 px = pixelRect.min() + (ndc * 0.5f + 0.5f) * pixelRect.size();
    // The third component is clip-space w, not a normalised depth.
    return {px, clip.w};
}

void ScreenView::ScreenPointToRay(Vector2 screen, Vector3& origin, Vector3& direction) const {
    Vector2 size = pixelRect.size();
    Vector2 ndc = (screen - pixelRect.min()) / Vector2(size.x != 0 ? size.x : 1, size.y != 0 ? size.y : 1) * 2.f - 1.f;
    Matrix4 inv = glm::inverse(worldToClip);
    // Unprojects the pixel at clip depths -1 and 1; the ray starts at the first.
    Vector4 nearP = inv * Vector4(ndc, -1, 1), farP = inv * Vector4(ndc, 1, 1);
    origin = Vector3(nearP) / nearP.w;
    direction = Normalize(Vector3(farP) / farP.w - origin);
}

} // namespace pea
