#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <cmath>

namespace pea {

PEA_REGISTER(Canvas) {
    t.Field("renderMode", &Canvas::m_renderMode);
    t.Field("worldCamera", &Canvas::worldCamera);
    t.Field("planeDistance", &Canvas::planeDistance);
    t.Field("sortingOrder", &Canvas::sortingOrder);
    t.Field("spansScreen", &Canvas::spansScreen);
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

// The system drops canvases that are gone or inactive when it walks its list.
void Canvas::OnEnable() { UISystem::Get().AddCanvas(this); }

Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) root = c;
    return const_cast<Canvas*>(root);
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

RenderMode Canvas::renderMode() const {
    const Canvas* root = rootCanvas();
    return root == this ? m_renderMode : root->renderMode();
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    return root == this ? m_scaleFactor : root->scaleFactor();
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    if (root != this) return root->eventCamera();
    Camera* cam = worldCamera.get();
    return m_renderMode == RenderMode::ScreenSpaceCamera && cam && cam->isActiveAndEnabled() ? cam : nullptr;
}

Vector2 Canvas::size() const {
    auto* rt = GetComponent<RectTransform>();
    return rt ? rt->rect().size() : Vector2(0);
}

void Canvas::Layout() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    if (!isRootCanvas()) {
        rt->LayoutTree();
        return;
    }
    const ScreenState& screen = Engine::Current().screen;
    Camera* cam = eventCamera();
    // An overlay fills the area the game draws in (the whole screen, or its band), or with
    // spansScreen the whole screen, bars and all; a camera's canvas fills its view.
    Rect area = spansScreen ? Rect(0, 0, float(screen.width), float(screen.height)) : screen.area();
    Vector2 pixels = cam ? cam->pixelRect().size() : area.size();
    pixels = glm::max(pixels, Vector2(1));
    auto* scaler = GetComponent<CanvasScaler>();
    m_scaleFactor = scaler && scaler->isActiveAndEnabled() ? scaler->ScaleFor(pixels) : 1.f;

    // The canvas drives its own rectangle: centred on the screen, one canvas unit
    // per `scaleFactor` pixels.
    rt->m_driven = true;
    rt->m_anchorMin = rt->m_anchorMax = rt->m_pivot = Vector2(0.5f);
    rt->m_anchoredPosition = Vector2(0);
    rt->m_sizeDelta = pixels / m_scaleFactor;
    Transform* t = transform();
    Vector3 place(area.x + pixels.x * 0.5f, area.y + pixels.y * 0.5f, 0);
    Quaternion turn = IdentityRotation();
    Vector3 scale(m_scaleFactor);
    if (cam) {
        // Facing the camera `planeDistance` ahead, just filling its view there.
        Transform* eye = cam->transform();
        float distance = std::max(planeDistance, cam->nearClipPlane + 1e-3f);
        float worldHeight = cam->orthographic ? 2 * cam->orthographicSize
                                              : 2 * distance * std::tan(cam->fieldOfView * 0.5f * Deg2Rad);
        place = eye->position() + eye->forward() * distance;
        turn = eye->rotation();
        scale = Vector3(worldHeight / pixels.y * m_scaleFactor);
    }
    // Written only when it moved, so a still canvas does not mark its whole tree changed every frame
    // (read back through the matrices, the same place differs in its last bits).
    auto moved = [](Vector3 a, Vector3 b) { return glm::length(a - b) > 1e-5f * (1 + glm::length(b)); };
    if (moved(t->position(), place)) t->position(place);
    if (QuaternionAngle(t->rotation(), turn) > 1e-3f) t->rotation(turn);
    if (moved(t->localScale(), scale)) t->localScale(scale);
    rt->LayoutTree();
}

} // namespace pea
