#include "engine/ui/Canvas.h"

#include "engine/core/Field.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenView.h"
#include "engine/ui/UISystem.h"

namespace pea {

PEA_REGISTER(Canvas) {
    t.Field("renderMode", &Canvas::m_renderMode);
    t.Field("planeDistance", &Canvas::planeDistance);
    t.Field("sortingOrder", &Canvas::sortingOrder);
}

Canvas::Canvas(const Canvas& o)
    : Component(o), planeDistance(o.planeDistance), sortingOrder(o.sortingOrder), m_renderMode(o.m_renderMode) {}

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

bool Canvas::IsOverlay() const {
    ScreenView unused;
    return !GetScreenView(unused);
}

bool Canvas::GetScreenView(ScreenView&) const {
    // Cameras come with the renderer; until one is assigned every canvas is an overlay.
    return false;
}

Vector2 Canvas::size() const {
    auto* rt = GetComponent<RectTransform>();
    return rt ? rt->rect().size() : Vector2(0);
}

void Canvas::Layout(Vector2 pixels) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    if (!isRootCanvas()) {
        rt->LayoutTree();
        return;
    }
    auto* scaler = GetComponent<CanvasScaler>();
    m_scaleFactor = scaler && scaler->isActiveAndEnabled() ? scaler->ScaleFor(pixels) : 1.f;

    // The canvas drives its own rectangle: centred on the screen, one canvas unit
    // per `scaleFactor` pixels.
    rt->m_driven = true;
    rt->m_anchorMin = rt->m_anchorMax = rt->m_pivot = Vector2(0.5f);
    rt->m_anchoredPosition = Vector2(0);
    rt->m_sizeDelta = pixels / m_scaleFactor;
    Transform* t = transform();
    Vector3 place(pixels * 0.5f, 0);
    Quaternion turn = IdentityRotation();
    Vector3 scale(m_scaleFactor);
    if (t->position() != place) t->position(place);
    if (t->rotation() != turn) t->rotation(turn);
    if (t->localScale() != scale) t->localScale(scale);
    rt->LayoutTree();
}

} // namespace pea
