#pragma once
// Randomness: the engine's shared seedable generator (Random) and a separate
// general-purpose generator seeded from the clock (SystemRandom).
#include <cstdint>
#include <random>

namespace pea {

class RandomEngine {
public:
    explicit RandomEngine(uint32_t seed = 0) : m_gen(seed) {}
    void InitState(int seed) { m_gen.seed(static_cast<uint32_t>(seed)); }
    /// Uniform in [min, max], both ends included.
    float Range(float min, float max);
    /// Uniform in [min, max), upper end excluded; min when max <= min.
    int Range(int min, int max);
    /// Uniform in [0, 1].
    float value() { return Range(0.f, 1.f); }
    uint32_t NextBits() { return m_gen(); }
    /// The float mapping used by Range, exposed so its ends can be checked exactly.
    static float FloatFromBits(uint32_t bits, float min, float max);

private:
    std::mt19937 m_gen;
};

/// Facade over the current engine's shared generator.
struct Random {
    static void InitState(int seed);
    static float Range(float min, float max);
    static int Range(int min, int max);
    static float value();
};

/// A general-purpose generator, seeded from the clock unless given a seed.
class SystemRandom {
public:
    SystemRandom();
    explicit SystemRandom(int seed) : m_gen(static_cast<uint32_t>(seed)) {}
    /// Uniform in [min, max), upper end excluded; min when max <= min.
    int Next(int min, int max);
    int Next(int max) { return Next(0, max); }
    /// Uniform in [0, 1).
    double NextDouble();

private:
    std::mt19937 m_gen;
};

} // namespace pea
