#pragma once
// ParticleSystem: bursts and streams of coloured quads that face the camera, grow
// or shrink, and fade from startColor to endColor over their life.
//
// Simulated every frame in the Animate phase on scaled time (a paused game
// freezes them), headless too, so isPlaying and particleCount behave the same
// with or without a window. Each system draws its random numbers from its own
// generator: effects never disturb the game's shared random sequence.
#include "engine/core/Component.h"
#include "engine/render/Texture2D.h"

#include <memory>
#include <vector>

namespace pea {

class ParticleSystem : public Component {
    PEA_COMPONENT(ParticleSystem, Component)

    ParticleSystem() = default;

    /// Seconds of one cycle; a looping system starts a new cycle (and burst) after each.
    float duration = 1.f;
    bool loop = false;
    /// Starts when the object is activated or the component enabled.
    bool playOnAwake = true;
    /// Particles emitted at the start of each cycle.
    int burstCount = 20;
    /// Particles per second while emitting.
    float emissionRate = 0.f;
    /// Seconds a particle lives, picked between the two.
    float startLifetimeMin = 0.5f, startLifetimeMax = 1.f;
    /// Metres per second at birth, picked between the two.
    float startSpeedMin = 2.f, startSpeedMax = 4.f;
    /// Metres across at birth; endSizeScale multiplies it by the end of the life.
    float startSize = 0.3f;
    float endSizeScale = 1.5f;
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};
    /// Multiple of world gravity (9.81 m/s² down) acting on the particles.
    float gravityModifier = 0.f;
    /// Particles leave from a sphere of this radius around the object...
    float shapeRadius = 0.1f;
    /// ...inside a cone about the object's up, this many degrees wide from the axis (180: all ways).
    float coneAngle = 180.f;
    int maxParticles = 1000;
    /// Additive particles brighten what is behind them (sparks, fire); otherwise alpha-blended (smoke, dust).
    bool additive = false;
    /// Null draws a soft round dot.
    std::shared_ptr<Texture2D> texture;

    /// Restarts the cycle and starts emitting (a burst at once), and so do the systems on the
    /// object's descendants unless `withChildren` is false: an effect built from several
    /// systems (flash, sparks, smoke) starts as one.
    void Play(bool withChildren = true);
    /// Stops emitting; living particles play out. With children as Play.
    void Stop(bool withChildren = true);
    /// Stops and removes every particle. With children as Play.
    void Clear(bool withChildren = true);
    /// The named operations "Play" and "Stop" (clip events, bound calls): with children.
    void PlayAll() { Play(); }
    void StopAll() { Stop(); }
    /// Emits `count` particles now.
    void Emit(int count);
    /// Playing: started and not stopped, and either still emitting or with particles alive.
    bool isPlaying() const { return m_playing; }
    int particleCount() const { return static_cast<int>(m_particles.size()); }

    struct Particle {
        Vector3 position, velocity;
        float age, lifetime;
    };
    const std::vector<Particle>& particles() const { return m_particles; }
    /// Advances `dt` scaled seconds (the render system calls this each frame).
    void Simulate(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    void PlayOne();
    void StopOne();
    void ClearOne();
    /// Runs `op` on this system and, with `withChildren`, on those below its object.
    void ForSystems(bool withChildren, void (ParticleSystem::*op)());
    float Random01();
    std::vector<Particle> m_particles;
    float m_time = 0;
    float m_emitDebt = 0;
    bool m_playing = false;
    bool m_emitting = false;
    uint32_t m_rng = 0;
};

} // namespace pea
