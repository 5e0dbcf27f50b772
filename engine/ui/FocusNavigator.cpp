#include "engine/ui/FocusNavigator.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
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

Vector2 FocusNavigator::ScreenSize(Button* b) {
    auto* rect = b->GetComponent<RectTransform>();
    if (!rect) return Vector2(0);
    auto c = rect->GetWorldCorners();
    Canvas* canvas = CanvasOf(b);
    Camera* cam = canvas ? canvas->eventCamera() : nullptr;
    Vector2 lo = RectTransformUtility::WorldToScreenPoint(cam, c[0]);
    Vector2 hi = RectTransformUtility::WorldToScreenPoint(cam, c[2]);
    return glm::abs(hi - lo);
}

float FocusNavigator::LineTolerance(Button* a, Button* b, bool vertical) {
    Vector2 sa = ScreenSize(a), sb = ScreenSize(b);
    int axis = vertical ? 1 : 0;
    return 0.5f * std::min(sa[axis], sb[axis]);
}

Button* FocusNavigator::Next(const std::vector<Button*>& candidates, Button* from, NavDirection d) {
    Vector2 dir = DirectionOf(d);
    if (!from || dir == Vector2(0)) return nullptr;
    const bool vertical = dir.y != 0;
    Vector2 origin = ScreenCentre(from);
    Button* best = nullptr;
    float bestScore = 0;
    for (Button* b : candidates) {
        if (b == from) continue;
        Vector2 v = ScreenCentre(b) - origin;
        float along = glm::dot(v, dir);
        // Rows and columns are seldom exact: a button whose centre is within half
        // a button of ours along the move lies beside us, not that way.
        if (along <= std::max(1.f, LineTolerance(from, b, vertical))) continue;
        float across = std::abs(v.x * dir.y - v.y * dir.x);
        // A button in line (the two overlap by a good part seen along the move)
        // beats every one off the line, so a row or a column is walked in order;
        // the others go by how far they are, a close button in a corner leading
        // to the nearest row beneath it rather than to whatever shares its edge.
        int side = vertical ? 0 : 1;
        float a = ScreenSize(from)[side], c = ScreenSize(b)[side];
        bool inLine = across < 0.5f * (a + c) - 0.25f * std::min(a, c);
        // Going down or up leads to the next row wherever it starts; going left
        // or right leaves the row only for a button more that way than above or
        // below, so the end of a row stays put instead of jumping to a corner.
        if (!inLine && !vertical && across >= along) continue;
        float score = inLine ? along : 1e6f + along + across;
        if (!best || score < bestScore) {
            best = b;
            bestScore = score;
        }
    }
    return best;
}

Button* FocusNavigator::TopLeft(const std::vector<Button*>& candidates) {
    if (candidates.empty()) return nullptr;
    // The top row: every button level with the highest one (within half a button's height).
    Button* top = *std::max_element(candidates.begin(), candidates.end(), [](Button* a, Button* b) {
        return ScreenCentre(a).y < ScreenCentre(b).y;
    });
    float topY = ScreenCentre(top).y;
    Button* best = nullptr;
    for (Button* b : candidates) {
        if (topY - ScreenCentre(b).y > std::max(1.f, LineTolerance(top, b, true))) continue;
        if (!best || ScreenCentre(b).x < ScreenCentre(best).x) best = b;
    }
    return best;
}

Button* FocusNavigator::Start(const std::vector<Button*>& candidates) {
    for (Button* b : candidates)
        if (b->focusFirst) return b;
    return TopLeft(candidates);
}

void FocusNavigator::Update(Engine& engine, UISystem& ui) {
    Controls& c = engine.controls;
    NavDirection d = c.Navigate(engine);
    // Any key or pad input for the menus shows the focus, even an Esc that opens a dialog.
    if (d != NavDirection::None || c.Pressed(engine, Action::Submit) || c.Pressed(engine, Action::Back) ||
        c.Pressed(engine, Action::Settings))
        m_active = true;
    if (!enabled || !m_active) return;
    // The menus own a Submit while they have the focus, the press that only
    // brings the focus up included: A also jumps, and the player must not jump
    // as the dialog over the level closes, nor in the level a menu press opened.
    bool submit = c.Pressed(engine, Action::Submit);
    if (submit) c.Consume(engine, Action::Submit);
    if (!m_focused || !Pressable(m_focused.get()) || !OnTop(ui, m_focused.get())) {
        // The first input, or the focused button went away (a dialog opened or
        // closed): start again at the first choice of what is on top; this
        // frame's input only shows where the focus is.
        m_focused = Start(Candidates(ui));
        return;
    }
    if (d != NavDirection::None)
        if (Button* next = Next(Candidates(ui), m_focused.get(), d)) m_focused = next;
    if (submit) m_focused->onClick.Invoke();
}

float FocusNavigator::CornerRadius(Button* b) {
    auto* rect = b->GetComponent<RectTransform>();
    auto* img = b->GetComponent<Image>();
    if (!rect || !img) return 0;
    Sprite* s = img->activeSprite();
    if (!s || !s->texture) return 0;
    Rect r = rect->rect();
    float half = 0.5f * std::min(r.width, r.height);
    if (img->type == ImageType::Sliced && s->hasBorder()) {
        // The corners of a nine-slice picture keep their size in canvas units.
        float border =
            std::min({s->border.x, s->border.y, s->border.z, s->border.w}) * 100.f / s->pixelsPerUnit;
        return std::min(border, half);
    }
    // A stretched picture with a see-through corner is a disc or a pill.
    Color corner = s->texture->GetPixel(int(s->rect.x), int(s->rect.y));
    return corner.a < 0.5f ? half : 0.f;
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
    // The ring follows the button's outline (a disc, a pill, rounded corners), a
    // little outside it and thick in proportion to it.
    float canvasWidth = rect->rect().width;
    float worldPerUnit = canvasWidth > 0 ? w / canvasWidth : 1.f;
    float radius = std::min(CornerRadius(b) * worldPerUnit, 0.5f * std::min(w, h));
    // Thickness in canvas units: thin on a small button, never heavy on a big card.
    float canvasMin = std::min(rect->rect().width, rect->rect().height);
    float t = std::min(std::clamp(0.06f * canvasMin, 8.f, 14.f), 0.15f * canvasMin) * worldPerUnit;
    float gap = t * 0.6f;
    Vector3 centre = (c[0] + c[2]) * 0.5f;
    Vector2 half(0.5f * w - radius, 0.5f * h - radius); // the corner circles' centres, from the middle
    const Color gold{1.f, 0.84f, 0.32f, 1.f};
    if (list.batches.empty() || !(list.batches.back().texture == UITexture{}))
        list.batches.push_back({UITexture{}, static_cast<uint32_t>(list.indices.size()), 0});
    // Round corners get enough steps to look smooth; square ones need one.
    const int steps = radius > 0 ? 12 : 1;
    auto base = static_cast<uint32_t>(list.vertices.size());
    uint32_t count = 0;
    const float kQuarter = 1.5707964f;
    for (int corner = 0; corner < 4; ++corner) { // top-right, top-left, bottom-left, bottom-right
        Vector2 sign(corner == 0 || corner == 3 ? 1.f : -1.f, corner < 2 ? 1.f : -1.f);
        for (int i = 0; i <= steps; ++i) {
            float a = kQuarter * (corner + (steps > 1 ? float(i) / steps : (i ? 1.f : 0.f)));
            Vector2 out(std::cos(a), std::sin(a));
            if (steps == 1) out = sign; // a square corner: both edges meet at the diagonal
            Vector2 at = half * sign;
            for (float reach : {radius + gap, radius + gap + t}) {
                Vector2 p = at + out * reach;
                list.vertices.push_back({centre + right * p.x + up * p.y, {0, 0}, gold});
            }
            ++count;
            if (steps == 1) break;
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t j = (i + 1) % count;
        uint32_t in0 = base + 2 * i, out0 = in0 + 1, in1 = base + 2 * j, out1 = in1 + 1;
        for (uint32_t v : {in0, out0, out1, in0, out1, in1}) list.indices.push_back(v);
        list.batches.back().indexCount += 6;
    }
}

} // namespace pea
