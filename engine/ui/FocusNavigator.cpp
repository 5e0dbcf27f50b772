#include "engine/ui/FocusNavigator.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace pea {

namespace {

Canvas* CanvasOf(Button* b) { return b->GetComponentInParent<Canvas>(); }

bool Pressable(Button* b) { return b && b->isActiveAndEnabled() && b->interactable(); }

// A pointer at the button's centre would reach it (and not a dialog drawn over it).
bool OnTop(UISystem& ui, Button* b) {
    Graphic* hit = ui.Raycast(FocusNavigator::ScreenCentre(b));
    return hit && hit->GetComponentInParent<Button>() == b;
}

Vector2 DirectionOf(NavDirection d) {
    switch (d) {
    case NavDirection::Up: return {0, 1};
    case NavDirection::Down: return {0, -1};
    case NavDirection::Left: return {-1, 0};
    case NavDirection::Right: return {1, 0};
    default: return {0, 0};
    }
}

} // namespace

FocusNavigator::FocusNavigator() = default;
FocusNavigator::~FocusNavigator() = default;
Button* FocusNavigator::focused() const { return m_focused.get(); }
void FocusNavigator::Focus(Button* b) {
    m_focused = b;
    m_active = b != nullptr;
}
void FocusNavigator::PointerUsed() {
    m_focused = nullptr;
    m_active = false;
}

Vector2 FocusNavigator::ScreenCentre(Button* b) {
    auto* rect = b->GetComponent<RectTransform>();
    if (!rect) return Vector2(0);
    auto c = rect->GetWorldCorners();
    Vector3 centre = (c[0] + c[2]) * 0.5f;
    Canvas* canvas = CanvasOf(b);
    return RectTransformUtility::WorldToScreenPoint(canvas ? canvas->eventCamera() : nullptr, centre);
}

std::vector<Button*> FocusNavigator::Candidates(UISystem& ui) {
    std::vector<Button*> out;
    for (Canvas* canvas : ui.RootCanvases())
        for (Button* b : canvas->gameObject()->GetComponentsInChildren<Button>())
            if (Pressable(b) && OnTop(ui, b)) out.push_back(b);
    return out;
}

Button* FocusNavigator::Next(const std::vector<Button*>& candidates, Button* from, NavDirection d) {
    Vector2 dir = DirectionOf(d);
    if (!from || dir == Vector2(0)) return nullptr;
    Vector2 origin = ScreenCentre(from);
    Button* best = nullptr;
    float bestScore = 0;
    for (Button* b : candidates) {
        if (b == from) continue;
        Vector2 v = ScreenCentre(b) - origin;
        float along = glm::dot(v, dir);
        if (along <= 1) continue; // not that way
        float across = std::abs(v.x * dir.y - v.y * dir.x);
        // Off-line buttons count as farther, so a row or a column is walked in order.
        float score = along + 2 * across;
        if (!best || score < bestScore) {
            best = b;
            bestScore = score;
        }
    }
    return best;
}

void FocusNavigator::Update(Engine& engine, UISystem& ui) {
    const Controls& c = engine.controls;
    NavDirection d = c.Navigate(engine);
    // Any key or pad input for the menus shows the focus, even an Esc that opens a dialog.
    if (d != NavDirection::None || c.Pressed(engine, Action::Submit) || c.Pressed(engine, Action::Back) ||
        c.Pressed(engine, Action::Settings))
        m_active = true;
    if (!enabled || !m_active) return;
    if (!m_focused || !Pressable(m_focused.get()) || !OnTop(ui, m_focused.get())) {
        // The first input, or the focused button went away (a dialog opened or
        // closed): start again at the top-left button of what is on top.
        m_focused = nullptr;
        std::vector<Button*> candidates = Candidates(ui);
        if (candidates.empty()) return;
        m_focused = *std::min_element(candidates.begin(), candidates.end(), [](Button* a, Button* b) {
            Vector2 pa = ScreenCentre(a), pb = ScreenCentre(b);
            if (std::abs(pa.y - pb.y) > 1) return pa.y > pb.y;
            return pa.x < pb.x;
        });
        return;
    }
    if (d != NavDirection::None)
        if (Button* next = Next(Candidates(ui), m_focused.get(), d)) m_focused = next;
    if (c.Pressed(engine, Action::Submit)) m_focused->onClick.Invoke();
}

void FocusNavigator::AddRing(Canvas* canvas, UIDrawList& list) const {
    Button* b = m_focused.get();
    if (!b || !enabled || !m_active || !b->isActiveAndEnabled()) return;
    Canvas* own = CanvasOf(b);
    if (!own || own->rootCanvas() != canvas) return;
    auto* rect = b->GetComponent<RectTransform>();
    if (!rect) return;
    auto c = rect->GetWorldCorners(); // bottom-left, top-left, top-right, bottom-right
    Vector3 right = c[3] - c[0], up = c[1] - c[0];
    float w = glm::length(right), h = glm::length(up);
    if (w <= 0 || h <= 0) return;
    right /= w;
    up /= h;
    // A ring a little outside the button, thick in proportion to it.
    float t = std::clamp(0.06f * std::min(w, h), 0.02f * std::max(w, h), 0.12f * std::min(w, h));
    float gap = t * 0.6f;
    Vector3 lo = c[0] - (right + up) * (gap + t), hi = c[2] + (right + up) * (gap + t);
    const Color gold{1.f, 0.84f, 0.32f, 1.f};
    if (list.batches.empty() || !(list.batches.back().texture == UITexture{}))
        list.batches.push_back({UITexture{}, static_cast<uint32_t>(list.indices.size()), 0});
    auto quad = [&](Vector3 a, Vector3 b2) { // corners along right and up from a to b2
        Vector3 d = b2 - a;
        float x = glm::dot(d, right), y = glm::dot(d, up);
        auto base = static_cast<uint32_t>(list.vertices.size());
        list.vertices.push_back({a, {0, 0}, gold});
        list.vertices.push_back({a + up * y, {0, 1}, gold});
        list.vertices.push_back({a + up * y + right * x, {1, 1}, gold});
        list.vertices.push_back({a + right * x, {1, 0}, gold});
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list.indices.push_back(base + i);
        list.batches.back().indexCount += 6;
    };
    float W = glm::dot(hi - lo, right), H = glm::dot(hi - lo, up);
    quad(lo, lo + right * W + up * t);                // bottom
    quad(lo + up * (H - t), hi);                      // top
    quad(lo + up * t, lo + right * t + up * (H - t)); // left
    quad(lo + right * (W - t) + up * t, hi - up * t); // right
}

} // namespace pea
