#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/render/ClipSpace.h"
#include "engine/render/RenderSystem.h"

namespace pea {

PEA_REGISTER(Camera) {
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("depth", &Camera::depth);
    t.Field("clearFlags", &Camera::clearFlags);
    t.Field("backgroundColor", &Camera::backgroundColor);
    t.Field("rect", &Camera::rect);
    t.Field("orthographic", &Camera::orthographic);
    t.Field("orthographicSize", &Camera::orthographicSize);
    t.Field("cullingMask", &Camera::cullingMask);
}

void Camera::OnEnable() { Engine::Current().System<RenderSystem>().Register(this); }
void Camera::OnDisable() { Engine::Current().System<RenderSystem>().Unregister(this); }

Camera* Camera::main() {
    Engine* e = Engine::TryCurrent();
    if (!e) return nullptr;
    auto* rs = e->FindSystem<RenderSystem>();
    if (!rs) return nullptr;
    Camera* best = nullptr;
    // The first tagged camera wins outright; otherwise the strict comparison keeps the earlier of
    // two with equal depth.
    for (Camera* c : rs->cameras()) {
        if (c->gameObject()->tag == "MainCamera") return c;
        if (!best || c->depth < best->depth) best = c;
    }
    return best;
}

Rect Camera::pixelRect() const {
    // The camera's fractions are of the area the game draws in (the screen, or its band).
    const Rect a = Engine::Current().screen.area();
    float x0 = a.x + Clamp01(rect.x) * a.width, y0 = a.y + Clamp01(rect.y) * a.height;
    float x1 = a.x + Clamp01(rect.xMax()) * a.width, y1 = a.y + Clamp01(rect.yMax()) * a.height;
    return Rect(x0, y0, std::max(x1 - x0, 0.f), std::max(y1 - y0, 0.f));
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.f;
}

Matrix4 Camera::worldToCameraMatrix() const {
    return clip::View(transform()->position(), transform()->rotation());
}

Matrix4 Camera::projectionMatrix() const {
    // Keeps near above zero and far beyond near, so the projection never divides by zero depth
    // range.
    float n = std::max(nearClipPlane, 1e-4f);
    float f = std::max(farClipPlane, n + 1e-3f);
    return orthographic ? clip::Orthographic(orthographicSize, aspect(), n, f)
                        : clip::Perspective(fieldOfView, aspect(), n, f);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector4 view = worldToCameraMatrix() * Vector4(world, 1);
    Vector4 c = projectionMatrix() * view;
    // A point in the eye's plane has w near 0; the floor keeps the division finite.
    float w = std::fabs(c.w) > 1e-7f ? c.w : 1e-7f;
    return {(c.x / w) * 0.5f + 0.5f, (c.y / w) * 0.5f + 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 v = WorldToViewportPoint(world);
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    Rect r = pixelRect();
    // An empty rectangle maps to the view's centre instead of dividing by zero.
    float nx = r.width > 0 ? (screen.x - r.x) / r.width * 2 - 1 : 0;
    float ny = r.height > 0 ? (screen.y - r.y) / r.height * 2 - 1 : 0;
    Matrix4 invProj = glm::inverse(projectionMatrix());
    Vector3 viewPoint;
    if (orthographic) {
        // Orthographic x and y don't depend on depth, so any clip depth serves and z is set
        // directly.
        Vector4 p = invProj * Vector4(nx, ny, 0, 1);
        viewPoint = Vector3(p.x / p.w, p.y / p.w, screen.z);
    } else {
        // A point on the ray through the pixel, scaled out to the asked distance.
        Vector4 p = invProj * Vector4(nx, ny, 1, 1);
        Vector3 dir = Vector3(p) / p.w;
        // Distance is measured along the view axis, not the ray: dir (1, 0, 2) with z 10 becomes
        // (5, 0, 10).
        viewPoint = dir * (screen.z / dir.z);
    }
    return Vector3(glm::inverse(worldToCameraMatrix()) * Vector4(viewPoint, 1));
}

} // namespace pea
