/*
 * Turns mt19937 output into floats and integers. Random's static calls draw from the current
 * engine's generator, so InitState restarts a sequence that its callers share; SystemRandom holds
 * its own generator and leaves that sequence alone.
 */
#include "engine/core/Random.h"

#include "engine/core/Engine.h"

#include <chrono>

namespace pea {

float RandomEngine::FloatFromBits(uint32_t bits, float min, float max) {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24-1 reaches both 0 and 1.
    uint32_t u = bits >> 8;
    // u = 0 gives t = 0 and so min; the largest u, 16777215, gives exactly 1.
    float t = static_cast<float>(u) / 16777215.f;
    float v = min + (max - min) * t;
    if (t == 1.f) v = max; // no rounding short of the top
    return v;
}

float RandomEngine::Range(float min, float max) { return FloatFromBits(m_gen(), min, max); }

int RandomEngine::Range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both ends, hence max - 1: Range(0, 3) draws 0, 1 or 2.
    std::uniform_int_distribution<long long> d(min, static_cast<long long>(max) - 1);
    return static_cast<int>(d(m_gen));
}

void Random::InitState(int seed) { Engine::Current().random.InitState(seed); }
float Random::Range(float min, float max) { return Engine::Current().random.Range(min, max); }
int Random::Range(int min, int max) { return Engine::Current().random.Range(min, max); }
float Random::value() { return Engine::Current().random.value(); }

SystemRandom::SystemRandom()
    : m_gen(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())) {}

int SystemRandom::Next(int min, int max) {
    if (max <= min) return min;
    std::uniform_int_distribution<long long> d(min, static_cast<long long>(max) - 1);
    return static_cast<int>(d(m_gen));
}

double SystemRandom::NextDouble() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_gen); }

} // namespace pea
