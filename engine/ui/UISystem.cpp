#include "engine/ui/UISystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UIRenderer.h"

#include <algorithm>

namespace pea {

namespace {

/// The nearest object at or above `go` with an active, enabled handler of interface I.
template <class I> GameObject* FindHandler(GameObject* go) {
    // Walking up lets a press on a button's label reach the button. The object is returned rather
    // than the component, since several handlers may sit on it.
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        for (auto& c : t->gameObject()->components())
            if (dynamic_cast<I*>(c.get()) && c->isActiveAndEnabled()) return t->gameObject();
    return nullptr;
}

/// Calls `fn` on every active, enabled handler of interface I on `go`. Handlers
/// may destroy or deactivate things; each is checked again just before its turn.
template <class I, class F> void Execute(GameObject* go, const char* hook, F fn) {
    if (!go) return;
    // Targets are gathered before the first call, because a handler that adds or removes
    // components would disturb a loop over the live list.
    std::vector<Ref<Component>> targets;
    for (auto& c : go->components())
        if (dynamic_cast<I*>(c.get())) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        Engine::SafeCall(c, hook, [&] { fn(*dynamic_cast<I*>(c)); });
    }
}

// Ordered from the object itself up to its root; empty for null.
std::vector<Ref<GameObject>> Ancestry(GameObject* go) {
    std::vector<Ref<GameObject>> chain;
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        chain.emplace_back(t->gameObject());
    return chain;
}

bool Holds(const std::vector<Ref<GameObject>>& chain, const GameObject* go) {
    return std::any_of(chain.begin(), chain.end(), [go](const Ref<GameObject>& r) { return r.get() == go; });
}

} // namespace

UISystem::UISystem() = default;
UISystem::~UISystem() = default;

UISystem& UISystem::Get() { return Engine::Current().System<UISystem>(); }

void UISystem::HookRenderer() {
    // Only an existing renderer is hooked: the UI never starts one of its own.
    auto* rs = m_hooked ? nullptr : Engine::Current().FindSystem<RenderSystem>();
    // Reached both when already hooked and when no renderer exists yet; Input() calls again, so
    // one that appears later is still picked up.
    if (!rs) return;
    m_hooked = true;
    rs->AddPass(RenderPassStage::AfterCamera, 1000, [this](const RenderView& v) { DrawCanvases(v, false); });
    rs->AddPass(RenderPassStage::ScreenOverlay, 1000, [this](const RenderView& v) { DrawCanvases(v, true); });
}

void UISystem::DrawCanvases(const RenderView& view, bool overlay) {
    if (!m_renderer) m_renderer = std::make_unique<UIRenderer>();
    // Overlay positions are pixels; flatten depth so elements moved along z are never clipped.
    Matrix4 pixelsToClip(1);
    if (view.screenWidth > 0 && view.screenHeight > 0) {
        pixelsToClip[0][0] = 2.f / static_cast<float>(view.screenWidth);
        pixelsToClip[1][1] = 2.f / static_cast<float>(view.screenHeight);
        pixelsToClip[2][2] = 0;
        pixelsToClip[3] = Vector4(-1, -1, 0, 1);
    }
    UIDrawList list;
    RootCanvases(m_drawRoots);
    for (Canvas* c : m_drawRoots) {
        if (overlay ? !c->IsOverlay() : (!view.camera || c->eventCamera() != view.camera)) continue;
        c->Layout();
        list.Clear();
        list.AddCanvas(c);
        focus.AddRing(c, list);
        m_renderer->Draw(list, overlay ? pixelsToClip : view.viewProjection, !overlay);
    }
}

// Adding a canvas twice has no effect. RootCanvases() drops disabled canvases, so one that is
// enabled again has to be added again.
void UISystem::AddCanvas(Canvas* canvas) {
    for (auto& c : m_canvases)
        if (c.get() == canvas) return;
    m_canvases.emplace_back(canvas);
}

std::vector<Canvas*> UISystem::RootCanvases() {
    std::vector<Canvas*> roots;
    RootCanvases(roots);
    return roots;
}

void UISystem::RootCanvases(std::vector<Canvas*>& roots) {
    std::erase_if(m_canvases, [](const Ref<Canvas>& c) { return !c || !c->isActiveAndEnabled(); });
    roots.clear();
    for (auto& c : m_canvases)
        if (c->isRootCanvas()) roots.push_back(c.get());
    // The order they are drawn in: cameras by depth, each followed by its canvases, then the overlays.
    auto before = [](const Canvas* a, const Canvas* b) {
        Camera *ca = a->eventCamera(), *cb = b->eventCamera();
        if (!ca != !cb) return ca != nullptr;
        if (ca && cb && ca->depth != cb->depth) return ca->depth < cb->depth;
        return a->sortingOrder < b->sortingOrder;
    };
    // Insertion sort: stable, as ties keep the order they were enabled in, and unlike
    // std::stable_sort it needs no buffer (there are a handful of canvases).
    for (size_t i = 1; i < roots.size(); ++i)
        for (size_t j = i; j > 0 && before(roots[j], roots[j - 1]); --j) std::swap(roots[j], roots[j - 1]);
}

void UISystem::LayoutAll() {
    RootCanvases(m_layoutRoots);
    for (Canvas* c : m_layoutRoots) c->Layout();
}

// Depth first, with a parent ahead of its children, so children draw over it and later siblings
// over earlier ones. Stopping at an inactive object skips its whole subtree, which is why
// activeSelf is enough here.
static void CollectUnder(GameObject* go, std::vector<Graphic*>& out) {
    if (!go->activeSelf()) return;
    // The registry's type chain answers "is it a Graphic" far faster than dynamic_cast.
    static const TypeInfo& graphic = Graphic::StaticType();
    for (auto& c : go->components())
        if (c->GetType().IsA(graphic) && c->enabled() && !c->destroying())
            out.push_back(static_cast<Graphic*>(c.get()));
    for (Transform* child : go->transform()->children()) CollectUnder(child->gameObject(), out);
}

void UISystem::CollectGraphics(Canvas* canvas, std::vector<Graphic*>& out) {
    if (canvas && canvas->isActiveAndEnabled()) CollectUnder(canvas->gameObject(), out);
}

Graphic* UISystem::Raycast(Vector2 screenPoint) {
    auto canvases = RootCanvases();
    std::vector<Graphic*> graphics;
    // Both loops run in reverse, so the first hit is the graphic drawn last at that point.
    // Transparency is not looked at, so an invisible graphic can still block those behind it.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Camera* through = (*it)->eventCamera();
        graphics.clear();
        CollectGraphics(*it, graphics);
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g)
            if ((*g)->raycastTarget && RectTransformUtility::RectangleContainsScreenPoint(
                                           (*g)->rectTransform(), screenPoint, through))
                return *g;
    }
    return nullptr;
}

// Compares the old and new chains of ancestors and notifies just the difference: moving between
// two children of a panel sends exit and enter to the children but nothing to the panel. The state
// is updated before handlers run, and the loops use local copies, so a handler cannot disturb
// them.
void UISystem::Hover(PointerState& s, GameObject* hit) {
    auto now = Ancestry(hit);
    auto before = std::move(s.hovered);
    s.hovered = now;
    for (auto& old : before)
        if (old && !Holds(now, old.get()))
            Execute<IPointerExitHandler>(old.get(), "OnPointerExit",
                                         [&](IPointerExitHandler& h) { h.OnPointerExit(s.data); });
    for (auto& fresh : now)
        if (fresh && !Holds(before, fresh.get()))
            Execute<IPointerEnterHandler>(fresh.get(), "OnPointerEnter",
                                          [&](IPointerEnterHandler& h) { h.OnPointerEnter(s.data); });
}

void UISystem::Release(PointerState& s, bool click) {
    if (!s.down) return;
    // Cleared before the handlers run, so the same press cannot be released twice.
    s.down = false;
    Execute<IPointerUpHandler>(s.press.get(), "OnPointerUp",
                               [&](IPointerUpHandler& h) { h.OnPointerUp(s.data); });
    // A click needs the release to resolve to the same handler as the press; sliding off a button
    // before letting go gives it the up but no click.
    if (click && s.click &&
        FindHandler<IPointerClickHandler>(s.data.pointerCurrentRaycast.get()) == s.click.get())
        Execute<IPointerClickHandler>(s.click.get(), "OnPointerClick",
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(s.data); });
    s.press.reset();
    s.drag.reset();
    s.click.reset();
    s.data.pointerPress.reset();
}

void UISystem::Dispatch(const PointerEvent& e) {
    auto [it, fresh] = m_pointers.try_emplace(e.id);
    PointerState& s = it->second;
    // A new pointer starts where its first event is, so its first delta is zero rather than a jump
    // from the origin.
    if (fresh) s.data.position = e.position;
    s.data.pointerId = e.id;

    auto moveTo = [&](Vector2 p, bool dragging) {
        s.data.delta = p - s.data.position;
        s.data.position = p;
        Graphic* hit = Raycast(p);
        s.data.pointerCurrentRaycast = hit ? hit->gameObject() : nullptr;
        Hover(s, s.data.pointerCurrentRaycast.get());
        // The drag goes to the object chosen at the press, even after the pointer has left it.
        if (dragging && s.down && s.drag && s.data.delta != Vector2(0))
            Execute<IDragHandler>(s.drag.get(), "OnDrag", [&](IDragHandler& h) { h.OnDrag(s.data); });
    };

    switch (e.kind) {
    case PointerEvent::Kind::Down: {
        Release(s, false); // a press without a release before it: the old one is over
        moveTo(e.position, false);
        // Travel up to the press is not part of a drag, so handlers of the press see no movement.
        s.data.delta = Vector2(0);
        s.data.pressPosition = e.position;
        GameObject* hit = s.data.pointerCurrentRaycast.get();
        s.click = FindHandler<IPointerClickHandler>(hit);
        GameObject* press = FindHandler<IPointerDownHandler>(hit);
        // Without a down handler, the click target counts as pressed and receives the matching up.
        s.press = press ? press : s.click.get();
        s.drag = FindHandler<IDragHandler>(hit);
        s.data.pointerPress = s.press;
        s.down = true;
        Execute<IPointerDownHandler>(press, "OnPointerDown",
                                     [&](IPointerDownHandler& h) { h.OnPointerDown(s.data); });
        break;
    }
    case PointerEvent::Kind::Move: moveTo(e.position, true); break;
    case PointerEvent::Kind::Up:
    case PointerEvent::Kind::Cancel: {
        bool up = e.kind == PointerEvent::Kind::Up;
        // A release at a new place first acts as a move, so hover, drag and the raycast that
        // decides the click are current.
        if (up && e.position != s.data.position) moveTo(e.position, true);
        Release(s, up);
        // A lifted finger is over nothing any more; the mouse stays where it is.
        if (e.id >= 0 || !up) {
            // Sends the pending exits while the state still exists; erasing the entry leaves s
            // dangling, so nothing may use it afterwards.
            Hover(s, nullptr);
            m_pointers.erase(e.id);
        }
        break;
    }
    }
}

std::vector<int> UISystem::PressedPointers() const {
    std::vector<int> ids;
    for (auto& [id, s] : m_pointers)
        if (s.down) ids.push_back(id);
    return ids;
}

void UISystem::Input() {
    HookRenderer();
    // Raycasts test rectangles, so layout has to be up to date before events are dispatched.
    LayoutAll();
    Engine& engine = Engine::Current();
    for (const PointerEvent& e : engine.pointers.TakeAll()) {
        // Focus hears of the press before the handlers do, so whatever they change about focus
        // comes after.
        if (e.kind == PointerEvent::Kind::Down) focus.PointerUsed();
        Dispatch(e);
    }
    focus.Update(engine, *this);
}

} // namespace pea
