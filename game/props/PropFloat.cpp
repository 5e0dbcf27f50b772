#include "game/props/PropFloat.h"

#include "engine/core/Field.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <cmath>

namespace pea {

PEA_REGISTER(PropFloat) {
    t.Field("bobHeight", &PropFloat::bobHeight);
    t.Field("bobPeriod", &PropFloat::bobPeriod);
    t.Field("spinSpeed", &PropFloat::spinSpeed);
}

void PropFloat::Start() {
    m_rest = transform()->localPosition();
    // Neighbouring beans bob out of step; the phase comes from the position, not
    // the shared random generator, so levels stay repeatable.
    Vector3 p = transform()->position();
    m_phase = std::fmod(std::abs(p.x * 1.7f + p.z * 2.3f), 6.2831853f);
}

void PropFloat::Update() {
    float t = Time::time();
    float period = bobPeriod > 0.01f ? bobPeriod : 0.01f;
    float y = bobHeight * std::sin(t * 6.2831853f / period + m_phase);
    transform()->localPosition(m_rest + Vector3(0, y, 0));
    // About the parent's up, so a bean modelled lying down tumbles like a sweet on a plate.
    transform()->localRotation(Euler(0, spinSpeed * Time::deltaTime(), 0) * transform()->localRotation());
}

} // namespace pea
