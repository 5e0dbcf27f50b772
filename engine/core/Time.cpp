/*
 * Reads and sets the current engine's TimeState, switching deltaTime and time to the physics
 * step's values while inFixedStep is set.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace pea {

static TimeState& T() { return Engine::Current().time; }

float Time::deltaTime() { return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime; }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
float Time::time() { return static_cast<float>(T().inFixedStep ? T().fixedTime : T().time); }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(T().unscaledTime); }
float Time::timeScale() { return T().timeScale; }
// A negative scale becomes 0, which stops scaled time.
void Time::timeScale(float s) { T().timeScale = s < 0 ? 0 : s; }
int64_t Time::frameCount() { return T().frameCount; }
int Time::LocalClockSecond() {
    // Starting at second 50, 25.7 unscaled seconds later gives (50 + 25) % 60 = 15.
    return static_cast<int>((T().clockStartSecond + static_cast<int64_t>(T().unscaledTime)) % 60);
}

} // namespace pea
