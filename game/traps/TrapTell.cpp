#include "game/traps/TrapTell.h"

#include "engine/core/Field.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

#include <cmath>

namespace pea {

PEA_REGISTER(TrapTell) {
    t.Field("trap", &TrapTell::trap);
    t.Field("leadTime", &TrapTell::leadTime);
    t.Field("glowColor", &TrapTell::glowColor);
    t.Field("pulseRate", &TrapTell::pulseRate);
    t.Field("swellT", &TrapTell::swellT);
    t.Field("swellScale", &TrapTell::swellScale);
}

const TimedHazard* TrapTell::Hazard() const {
    // Asked every frame: the object's own list, not a copy of it.
    const GameObject* go = trap ? trap.get() : gameObject();
    for (auto& c : go->components())
        if (auto* h = dynamic_cast<const TimedHazard*>(c.get()); h && !c->destroying()) return h;
    return nullptr;
}

float TrapTell::Warning() const {
    const TimedHazard* hazard = Hazard();
    if (!hazard || leadTime <= 0) return 0;
    float left = hazard->SecondsToAct();
    if (left < 0 || left > leadTime) return 0;
    return 1 - left / leadTime;
}

void TrapTell::Start() {
    if (swellT) m_swellRest = swellT->localScale();
}

const std::vector<MeshRenderer*>& TrapTell::Renderers() {
    // Every frame of a tell: into a kept list, which allocates nothing once grown.
    m_renderers.clear();
    detail::CollectInChildren<MeshRenderer>(gameObject(), true, m_renderers, false);
    return m_renderers;
}

void TrapTell::Update() {
    float w = Warning();
    if (w <= 0 && !m_showing) return;
    // The pulse quickens as the moment nears, so how soon reads from how fast it blinks.
    m_phase = w > 0 ? m_phase + Time::deltaTime() * pulseRate * (1 + w) : 0;
    Show(w);
}

void TrapTell::OnDisable() { Show(0); }

void TrapTell::Show(float w) {
    float pulse = w > 0 ? 0.5f - 0.5f * std::cos(m_phase * 6.2831853f) : 0;
    float strength = w > 0 ? (0.35f + 0.65f * w) * (0.25f + 0.75f * pulse) : 0;
    Color glow(glowColor.r * strength, glowColor.g * strength, glowColor.b * strength, 1);
    for (MeshRenderer* r : Renderers()) r->glow = glow;
    m_showing = w > 0;
    if (swellT) swellT->localScale(m_swellRest * (1 + (swellScale - 1) * w));
}

} // namespace pea
