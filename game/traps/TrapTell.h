#pragma once
// TrapTell: the warning a trap gives before it acts. A cannon about to fire, a
// rocket taking aim and a vanishing tile about to drop pulse with a glow, faster
// and brighter as the moment nears, for `leadTime` seconds before it; a part
// (a cannon's barrel) may swell too. The trap says how soon it acts through
// TimedHazard; the tell only reads it.
#include "engine/core/Component.h"

#include <vector>

namespace pea {

class MeshRenderer;

/// A trap that counts down to acting.
class TimedHazard {
public:
    virtual ~TimedHazard() = default;
    /// Seconds until it acts next, or a negative value while it is not counting down.
    virtual float SecondsToAct() const = 0;
};

class TrapTell : public Component {
    PEA_COMPONENT(TrapTell, Component)

    /// The object of the trap: its first component that is a TimedHazard (a cannon's
    /// ShellShoter, a Rocket, a HideFloor) sets the pace. Empty: this object.
    Ref<GameObject> trap;
    /// Seconds before the trap acts that the tell starts.
    float leadTime = 0.8f;
    /// The glow at its brightest (added light).
    Color glowColor{1, 0.35f, 0.2f, 1};
    /// Pulses a second as the tell starts; they double by the time the trap acts.
    float pulseRate = 5;
    /// Scaled up to this factor at the moment of acting; optional.
    Ref<Transform> swellT;
    float swellScale = 1.2f;

    /// How far into its tell the trap is: 0 outside it, rising to 1 at the moment it acts.
    float Warning() const;

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    const TimedHazard* Hazard() const;
    void Show(float warning);
    const std::vector<MeshRenderer*>& Renderers();
    Vector3 m_swellRest{1};
    float m_phase = 0;
    bool m_showing = false;
    std::vector<MeshRenderer*> m_renderers; // Renderers' list
};

} // namespace pea
