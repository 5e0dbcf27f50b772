#pragma once
// Canvas: the root of a UI tree. A root canvas sizes its own RectTransform to
// the screen in canvas units (pixels ÷ scale factor) and places its object:
//   ScreenSpaceOverlay - world space is screen pixels (origin bottom-left, y up,
//                        +z into the screen); drawn over everything.
//   ScreenSpaceCamera  - the canvas stands `planeDistance` metres in front of
//                        `worldCamera`, filling its view; drawn with that camera.
//                        Without a camera it behaves as an overlay.
// A canvas below another canvas is an ordinary element; its mode, camera and
// scale are those of the root canvas.
//
// When it runs: the UI system lays out every enabled root canvas at the start
// of the frame's input phase and again before drawing.
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

namespace pea {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
PEA_ENUM(RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera)

class Canvas final : public Component {
    PEA_COMPONENT(Canvas, Component)

    Canvas() = default;

    RenderMode renderMode() const;
    void renderMode(RenderMode m) { m_renderMode = m; }
    /// The camera a ScreenSpaceCamera canvas stands in front of and is drawn by.
    Ref<Camera> worldCamera;
    /// Distance of a camera canvas from its camera, metres.
    float planeDistance = 100;
    /// Canvases with a higher order draw on top and take pointer presses first.
    int sortingOrder = 0;
    /// A screen overlay over the whole screen even where the game keeps to a band of it
    /// (ScreenState::area): for what is drawn on the bars themselves.
    bool spansScreen = false;

    /// Pixels per canvas unit: from a CanvasScaler on the object, else 1.
    float scaleFactor() const;
    /// The canvas's width and height in canvas units.
    Vector2 size() const;
    bool isRootCanvas() const;
    /// The topmost canvas above (or at) this one.
    Canvas* rootCanvas() const;
    /// The camera the canvas is drawn and hit through: null for an overlay, and
    /// for camera mode without an active, enabled camera (it then acts as an overlay).
    Camera* eventCamera() const;
    bool IsOverlay() const { return eventCamera() == nullptr; }

    /// Sizes and places a root canvas for the engine's screen (or its camera's
    /// part of it), then lays out its tree.
    void Layout();

    void Awake() override;
    void OnEnable() override;

    RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;

private:
    float m_scaleFactor = 1;
};

} // namespace pea
