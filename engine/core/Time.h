#pragma once
// Time as the game sees it. Scaled time stops while timeScale is 0 (the pause
// dialogs use this); the unscaled clock keeps running.
#include <cstdint>

namespace pea {

struct TimeState {
    double time = 0;             // scaled game time, seconds
    double fixedTime = 0;        // scaled time of the current physics step
    double unscaledTime = 0;     // real seconds since the engine started (headless: frames × frame time)
    float deltaTime = 0;         // this frame's scaled seconds (0 while paused)
    float unscaledDeltaTime = 0; // this frame's real seconds
    float timeScale = 1;
    /// The window lost focus or is minimised: scaled time and physics stand still
    /// whatever the time scale, which stays as the game set it.
    bool windowPaused = false;
    /// A menu over the game is open as the pause (the HUD's settings dialog): the same
    /// stand-still as a lost focus, and like it it leaves the time scale alone.
    bool menuPaused = false;
    /// No game time passes this frame, for either reason above.
    bool paused() const { return windowPaused || menuPaused; }
    float fixedDeltaTime = 0.02f; // physics step, scaled seconds
    float maximumDeltaTime = 1.f / 3.f;
    int64_t frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0;
    int clockStartSecond = 0; // seconds field of the wall clock when the engine started (headless: 0)
};

/// Facade over the current engine's time.
struct Time {
    /// Seconds of scaled time this frame; in FixedUpdate, the physics step.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    /// Scaled game time in seconds; in FixedUpdate, the time of the physics step.
    static float time();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static float timeScale();
    static void timeScale(float scale);
    static int64_t frameCount();
    /// The seconds field (0..59) of the local clock. A headless engine's clock starts at :00
    /// and runs with the unscaled clock, so headless runs that seed from it repeat.
    static int LocalClockSecond();
};

} // namespace pea
