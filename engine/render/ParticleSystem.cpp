/*
 * Emits, moves and retires particles. Play, Stop and Clear hand a private step to ForSystems,
 * which runs it on this system and those below it. Simulate ages the living particles first, then
 * emits what the cycle owes; Emit does the spawning for bursts, the steady stream and outside
 * callers. Enabling puts the system in the render system's list, through which it is simulated
 * each frame.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/render/RenderSystem.h"

namespace pea {

PEA_REGISTER(ParticleSystem) {
    t.Field("duration", &ParticleSystem::duration);
    t.Field("loop", &ParticleSystem::loop);
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    t.Field("burstCount", &ParticleSystem::burstCount);
    t.Field("emissionRate", &ParticleSystem::emissionRate);
    t.Field("startLifetimeMin", &ParticleSystem::startLifetimeMin);
    t.Field("startLifetimeMax", &ParticleSystem::startLifetimeMax);
    t.Field("startSpeedMin", &ParticleSystem::startSpeedMin);
    t.Field("startSpeedMax", &ParticleSystem::startSpeedMax);
    t.Field("startSize", &ParticleSystem::startSize);
    t.Field("endSizeScale", &ParticleSystem::endSizeScale);
    t.Field("startColor", &ParticleSystem::startColor);
    t.Field("endColor", &ParticleSystem::endColor);
    t.Field("gravityModifier", &ParticleSystem::gravityModifier);
    t.Field("shapeRadius", &ParticleSystem::shapeRadius);
    t.Field("coneAngle", &ParticleSystem::coneAngle);
    t.Field("maxParticles", &ParticleSystem::maxParticles);
    t.Field("additive", &ParticleSystem::additive);
    t.Field("texture", &ParticleSystem::texture);
    t.Operation("Play", &ParticleSystem::PlayAll);
    t.Operation("Stop", &ParticleSystem::StopAll);
}

// Tunables are copied; particles and playback start fresh on the copy.

float ParticleSystem::Random01() {
    // Seeds on first use from the instance id. Zero can mark "not seeded" because xorshift never
    // turns a non-zero state into zero.
    if (m_rng == 0) m_rng = 0x9E3779B9u ^ static_cast<uint32_t>(GetInstanceID() * 2654435761u);
    // xorshift32: plenty for scattering sparks.
    m_rng ^= m_rng << 13;
    m_rng ^= m_rng >> 17;
    m_rng ^= m_rng << 5;
    // The low 24 bits over 2^24 give 0 up to just below 1; a float holds 24 bits exactly, so this
    // never rounds up to 1.
    return (m_rng & 0xFFFFFF) / float(0x1000000);
}

// The search can return this system too, hence the check: running PlayOne twice would turn a burst
// of 20 into 40.
void ParticleSystem::ForSystems(bool withChildren, void (ParticleSystem::*op)()) {
    (this->*op)();
    if (!withChildren || !gameObject()) return;
    // Systems on inactive objects start by themselves when activated (playOnAwake).
    for (ParticleSystem* p : GetComponentsInChildren<ParticleSystem>())
        if (p != this) (p->*op)();
}

void ParticleSystem::Play(bool withChildren) { ForSystems(withChildren, &ParticleSystem::PlayOne); }
void ParticleSystem::Stop(bool withChildren) { ForSystems(withChildren, &ParticleSystem::StopOne); }
void ParticleSystem::Clear(bool withChildren) { ForSystems(withChildren, &ParticleSystem::ClearOne); }

// Living particles stay; only the cycle starts over.
void ParticleSystem::PlayOne() {
    m_playing = true;
    m_emitting = true;
    m_time = 0;
    m_emitDebt = 0;
    if (isActiveAndEnabled()) Emit(burstCount);
}

void ParticleSystem::StopOne() {
    m_playing = false;
    m_emitting = false;
}

void ParticleSystem::ClearOne() {
    StopOne();
    m_particles.clear();
}

void ParticleSystem::Emit(int count) {
    if (!gameObject()) return;
    Transform* t = transform();
    Vector3 origin = t->position();
    Quaternion rot = t->rotation();
    // z below is the cosine of the angle from the axis, and equal steps in it cover equal areas of
    // the sphere. At 180 degrees cosMax is -1 and z spans -1 to 1; at 0 degrees z stays 1, along
    // the object's up.
    const float cosMax = std::cos(Clamp(coneAngle, 0.f, 180.f) * Deg2Rad);
    // The cap counts living particles: with 990 of 1000 alive, a burst of 20 adds 10.
    for (int i = 0; i < count && static_cast<int>(m_particles.size()) < maxParticles; ++i) {
        // A direction inside the cone about +Y, uniform over the sphere's cap.
        float z = 1 - Random01() * (1 - cosMax);
        float phi = Random01() * 6.2831853f;
        float s = std::sqrt(std::max(0.f, 1 - z * z));
        Vector3 dir = rot * Vector3(s * std::cos(phi), z, s * std::sin(phi));
        Particle p;
        p.position = origin + dir * (shapeRadius * Random01());
        p.velocity = dir * (startSpeedMin + (startSpeedMax - startSpeedMin) * Random01());
        p.age = 0;
        p.lifetime = std::max(0.01f, startLifetimeMin + (startLifetimeMax - startLifetimeMin) * Random01());
        m_particles.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    const Vector3 gravity(0, -9.81f * gravityModifier, 0);
    for (auto& p : m_particles) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (m_emitting) {
        m_time += dt;
        // The floor lets the loop below end: with a cycle of 0, m_time would never drop under it.
        float cycle = std::max(duration, 0.01f);
        float emitFor = dt;
        // With duration 1, m_time 0.9 and dt 0.3 the time is now 1.2. A looping system goes on at
        // 0.2 after one new burst; a single run emits only for the 0.1 s that lay inside the
        // cycle.
        if (m_time >= cycle) {
            if (loop) {
                emitFor = dt;
                while (m_time >= cycle) {
                    m_time -= cycle;
                    Emit(burstCount);
                }
            } else {
                emitFor = std::max(0.f, dt - (m_time - cycle));
                m_emitting = false;
            }
        }
        // Carries fractions over: at 50 per second and steps of 0.016 s, the first step owes 0.8
        // and emits none, the second owes 1.6, emits one and keeps 0.6.
        m_emitDebt += emissionRate * emitFor;
        int n = static_cast<int>(m_emitDebt);
        m_emitDebt -= float(n);
        if (n > 0) Emit(n);
    }
    if (m_playing && !m_emitting && m_particles.empty()) m_playing = false;
}

void ParticleSystem::OnEnable() {
    Engine::Current().System<RenderSystem>().Register(this);
    // Each system on an activated hierarchy hears OnEnable itself: start this one only.
    if (playOnAwake) PlayOne();
}

void ParticleSystem::OnDisable() {
    Engine::Current().System<RenderSystem>().Unregister(this);
    // Off the list no frame simulates it, so particles left here would hang frozen until it is
    // enabled again.
    ClearOne();
}

} // namespace pea
