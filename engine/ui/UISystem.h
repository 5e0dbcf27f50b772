#pragma once
// UISystem: the UI module's per-frame work in the engine.
//
// Input phase (after the window has queued this frame's pointer events):
//   1. every root canvas is laid out for the current screen size;
//   2. each queued pointer event is routed to UI components (PointerEvents.h);
//   3. the keyboard and gamepad focus moves or presses (FocusNavigator).
// Render phase: inside the renderer's passes, when it draws (never headless),
// each canvas is laid out again and drawn: camera canvases after their camera's
// scene, overlays over everything, each by sorting order.
#include "engine/core/EngineSystem.h"
#include "engine/core/Pointer.h"
#include "engine/core/Ref.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/PointerEvents.h"

#include <map>
#include <memory>
#include <vector>

namespace pea {

class Canvas;
class Component;
class GameObject;
class Graphic;
class UIRenderer;
struct RenderView;

class UISystem final : public EngineSystem {
public:
    UISystem();
    ~UISystem() override;

    /// The current engine's UI system (created on first use).
    static UISystem& Get();

    void AddCanvas(Canvas* canvas);
    /// Active root canvases, in drawing order: camera canvases by their camera's
    /// depth, then overlays; then by sorting order, ties in the order they were enabled.
    std::vector<Canvas*> RootCanvases();
    /// The same into `out` (emptied first), allocating nothing once it has grown: for every frame's use.
    void RootCanvases(std::vector<Canvas*>& out);
    /// Lays out every active root canvas for the engine's screen.
    void LayoutAll();
    /// The active graphics under a canvas, in drawing order (parents before children).
    static void CollectGraphics(Canvas* canvas, std::vector<Graphic*>& out);
    /// The topmost raycast target under a screen point, or null.
    Graphic* Raycast(Vector2 screenPoint);

    /// Routes one pointer event now (the Input phase does this for the engine's queue).
    void Dispatch(const PointerEvent& e);
    /// Ids of the pointers held down at the moment.
    std::vector<int> PressedPointers() const;

    /// Keyboard and gamepad focus over every Button (moved and pressed in the Input phase).
    FocusNavigator focus;

    void Input() override;
    /// After the window, which fills the pointer queue.
    int Order() const override { return 100; }

private:
    void HookRenderer();
    void DrawCanvases(const RenderView& view, bool overlay);

    struct PointerState {
        PointerEventData data;
        bool down = false;
        Ref<GameObject> press, drag, click;
        std::vector<Ref<GameObject>> hovered; // the hit object and its parents
    };
    void Hover(PointerState& s, GameObject* hit);
    void Release(PointerState& s, bool click);

    std::vector<Ref<Canvas>> m_canvases;
    std::vector<Canvas*> m_layoutRoots, m_drawRoots; // kept lists of LayoutAll and DrawCanvases
    std::map<int, PointerState> m_pointers;
    bool m_hooked = false;
    std::unique_ptr<UIRenderer> m_renderer;
};

} // namespace pea
