#pragma once
// An engine module's per-frame work. Each module (physics, animation, audio,
// navigation, rendering, UI) keeps one system in the Engine, created on first
// use, and the frame loop calls these at fixed points of the frame:
//
//   fixed steps due, each: FixedUpdate hooks -> FixedStep (physics step, contact hooks)
//   Input (window events, UI pointer events)
//   Update hooks, routines, delayed calls
//   Animate (animators, clip players, tweens; clip events fire here)
//   Navigate (navigation agents)
//   LateUpdate hooks
//   Render
//   destructions applied, then EndFrame
namespace pea {

class Engine;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// One physics step of `dt` scaled seconds.
    virtual void FixedStep(float dt) {}
    virtual void Input() {}
    /// `dt` is the frame's scaled time.
    virtual void Animate(float dt) {}
    virtual void Navigate(float dt) {}
    virtual void Render() {}
    virtual void EndFrame() {}
    /// Lower runs first within a phase.
    virtual int Order() const { return 0; }
};

} // namespace pea
