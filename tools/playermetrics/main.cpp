// playermetrics: puts the shipped player prefab on small courses built in
// memory, steers it with a scripted stick and measures what level designers
// build from. Usage: playermetrics [--frame-time S]   (prints Markdown; frames of
// 1/60 s unless told)
#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneSource.h"
#include "game/player/Player.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace pea {

// Hands the scripted stick to the player each physics step, as the HUD does.
class MetricsStick : public Component {
    PEA_COMPONENT(MetricsStick, Component)
    Ref<Player> player;
    Vector2 dir{0};
    void FixedUpdate() override {
        if (player && (dir.x != 0 || dir.y != 0)) player->PlayerMove(dir);
    }
};
PEA_REGISTER(MetricsStick) {}

namespace {

std::string Box(Vector3 c, Vector3 s, int id) {
    return fmt::format(R"({{"id": {}, "position": [{}, {}, {}], "scale": [{}, {}, {}],
        "components": [{{"$type": "BoxCollider"}}]}})",
                       id, c.x, c.y, c.z, s.x, s.y, s.z);
}

float g_frameTime = 1.f / 60.f;

EngineConfig Config() {
    EngineConfig c;
    c.fixedFrameTime = g_frameTime;
    return c;
}

/// Frames that make up `seconds` at the frame time measured with.
int Frames(float seconds) { return std::max(1, static_cast<int>(std::lround(seconds / g_frameTime))); }

struct Run {
    Engine engine{Config()};
    LoadResult loaded;
    Player* player = nullptr;
    MetricsStick* stick = nullptr;

    /// Boxes as scene text; the player starts at `start`, settled on the floor.
    Run(const std::string& boxes, Vector3 start) {
        std::string text = "{\"objects\": [" + boxes +
                           fmt::format(R"(, {{"id": 99, "prefab": "Player", "position": [{}, {}, {}]}}]}})",
                                       start.x, start.y, start.z);
        auto source = SceneSource::FromText(text, "metrics");
        PrefabSources prefabs;
        loaded = SceneLoader::Build(*source, engine.ActiveScene(), prefabs);
        if (!loaded.ok) return;
        engine.ActivateLoaded(loaded.roots);
        player = loaded.roots.back()->GetComponent<Player>();
        stick = GameObject::Create("Stick")->AddComponent<MetricsStick>();
        stick->player = player;
        engine.RunFrames(Frames(0.5f));
    }
    Vector3 Pos() const { return player->transform()->position(); }
    bool Landed() const {
        return player->nowState == PlayerState::FallEnd || player->nowState == PlayerState::FallFinish ||
               (player->nowState == PlayerState::Idle && player->isOnGround());
    }
};

struct Jump {
    bool ok = false;
    float height = 0;      // highest point of the feet above the take-off floor
    float lengthPush = 0;  // horizontal distance from the push to the landing
    float lengthPress = 0; // from the button press to the landing
    float airPush = 0;     // seconds from the push to the landing
    float airPress = 0;    // from the press
    int pushFrames = 0;    // frames from the press to the push
    float apex = 0;        // seconds from the push to the top of the arc
    Vector3 landing{0};
};

/// Runs forward from rest (or stands), presses jump once the root passes pressZ
/// (at once when standing) and follows the jump until it lands or falls away.
Jump DoJump(Run& r, bool running, float pressZ) {
    Jump j;
    if (!r.player) return j;
    const float floorY = r.Pos().y;
    if (running) {
        r.stick->dir = {0, 1};
        for (int i = 0; i < Frames(10) && r.Pos().z < pressZ; ++i) r.engine.RunFrames(1);
    }
    const Vector3 pressPos = r.Pos();
    const double pressTime = Time::time();
    r.player->TryToJumpStart();
    if (r.player->nowState != PlayerState::JumpStart) return j;
    std::optional<Vector3> pushPos;
    double pushTime = 0;
    float top = floorY;
    for (int i = 0; i < Frames(10); ++i) {
        r.engine.RunFrames(1);
        if (!pushPos && r.player->nowState == PlayerState::Jumping) {
            pushPos = r.Pos();
            pushTime = Time::time();
            j.pushFrames = i + 1;
        }
        if (r.Pos().y > top) {
            top = r.Pos().y;
            if (pushPos) j.apex = static_cast<float>(Time::time() - pushTime);
        }
        if (pushPos && r.Landed()) {
            j.ok = true;
            break;
        }
        if (r.Pos().y < floorY - 3) return j;
    }
    if (!j.ok) return j;
    j.landing = r.Pos();
    const double landTime = Time::time();
    // A fast fall sinks into the floor for a step or two before the contact lifts it out:
    // the height it lands at is read once it has settled.
    r.engine.RunFrames(Frames(0.15f));
    j.landing.y = r.Pos().y;
    j.height = top - floorY;
    auto flat = [](Vector3 a, Vector3 b) { return glm::length(Vector2(a.x - b.x, a.z - b.z)); };
    j.lengthPush = flat(j.landing, *pushPos);
    j.lengthPress = flat(j.landing, pressPos);
    j.airPush = static_cast<float>(landTime - pushTime);
    j.airPress = static_cast<float>(landTime - pressTime);
    return j;
}

const std::string kFloor = Box({0, -0.5f, 0}, {20, 1, 200}, 1);

/// Whether a running jump, pressed at the best point before the edge at z = 0,
/// clears a gap of `gap` metres onto a floor `rise` metres higher.
bool Clears(float gap, float rise, float& bestPress) {
    for (float lead = 0.0f; lead <= 2.0f; lead += 0.05f) {
        Run r(Box({0, -0.5f, -25}, {20, 1, 50}, 1) + "," + Box({0, rise - 5, gap + 25}, {20, 10, 50}, 2),
              {0, 0, -20});
        Jump j = DoJump(r, true, -lead);
        if (j.ok && j.landing.z > gap && std::abs(j.landing.y - rise) < 0.08f) {
            bestPress = lead;
            return true;
        }
    }
    return false;
}

/// The largest value in [lo, hi] (to `step`) for which `ok` holds, assuming it
/// holds below some limit and fails above it.
float Largest(float lo, float hi, float step, const std::function<bool(float)>& ok) {
    if (!ok(lo)) return 0;
    while (hi - lo > step) {
        float mid = (lo + hi) / 2;
        (ok(mid) ? lo : hi) = mid;
    }
    return lo;
}

} // namespace
} // namespace pea

int main(int argc, char** argv) {
    using namespace pea;
    Log::SetQuiet(true);
    if (argc == 3 && std::string(argv[1]) == "--frame-time") g_frameTime = std::stof(argv[2]);
    else if (argc != 1) {
        std::fprintf(stderr, "usage: playermetrics [--frame-time S]\n");
        return 2;
    }

    Run speedRun(kFloor, {0, 0, -80});
    if (!speedRun.player) {
        std::fprintf(stderr, "playermetrics: the player prefab did not load\n");
        return 1;
    }
    speedRun.stick->dir = {0, 1};
    speedRun.engine.RunFrames(Frames(1));
    float z0 = speedRun.Pos().z;
    speedRun.engine.RunFrames(Frames(2));
    const float speed = (speedRun.Pos().z - z0) / 2.f;
    // Time to full speed: the speed over the first physics step from rest.
    Run accel(kFloor, {0, 0, -80});
    accel.stick->dir = {0, 1};
    float a0 = accel.Pos().z;
    accel.engine.Step(Time::fixedDeltaTime());
    const float firstStep = (accel.Pos().z - a0) / Time::fixedDeltaTime();

    Run standRun(kFloor, {0, 0, 0});
    Jump stand = DoJump(standRun, false, 0);
    Run runRun(kFloor, {0, 0, -80});
    Jump run = DoJump(runRun, true, -70);

    float gapLead = 0, stepLead = 0, dummy = 0;
    const float gap = Largest(1.0f, 9.0f, 0.05f, [&](float g) { return Clears(g, 0, gapLead); });
    Clears(gap, 0, gapLead);
    const float step = Largest(0.2f, 3.0f, 0.02f, [&](float h) { return Clears(0.0f, h, dummy); });
    Clears(0.0f, step, stepLead);
    auto standStep = [&](float h) {
        // Standing against the step's face, jump and push toward it.
        Run r(kFloor + "," + Box({0, h / 2, 10.5f}, {20, h, 20}, 2), {0, 0, 0});
        r.stick->dir = {0, 1};
        r.engine.RunFrames(Frames(1 / 3.f));
        Jump j = DoJump(r, false, 0);
        return j.ok && std::abs(j.landing.y - h) < 0.08f;
    };
    auto walkStep = [&](float h) {
        Run r(kFloor + "," + Box({0, h / 2, 10.5f}, {20, h, 20}, 2), {0, 0, 0});
        r.stick->dir = {0, 1};
        r.engine.RunFrames(Frames(1.5f));
        return std::abs(r.Pos().y - h) < 0.02f;
    };
    const float walkedStep = Largest(0.0f, 0.6f, 0.01f, walkStep);
    // Below a step the bean walks up, a standing jump against the face measures nothing.
    const float standingStep = Largest(walkedStep + 0.1f, 3.0f, 0.02f, standStep);

    std::printf("| metric | value |\n|---|---|\n");
    std::printf("| run speed | %.2f m/s (%.2f m/s over the first physics step from rest) |\n", speed,
                firstStep);
    std::printf("| frames of | %.4f s |\n", g_frameTime);
    std::printf("| take-off: the push after the button | %d frames (%.3f s) |\n", stand.pushFrames,
                stand.airPress - stand.airPush);
    std::printf("| standing jump: top of the arc after the push | %.2f s |\n", stand.apex);
    std::printf("| standing jump: height of the feet | %.2f m |\n", stand.height);
    std::printf("| standing jump: air time, push to landing | %.2f s (%.2f s from the button) |\n",
                stand.airPush, stand.airPress);
    std::printf("| running jump: height of the feet | %.2f m |\n", run.height);
    std::printf(
        "| running jump: length, push to landing | %.2f m (%.2f m from where the button was pressed) |\n",
        run.lengthPush, run.lengthPress);
    std::printf("| running jump: air time, push to landing | %.2f s (%.2f s from the button) |\n",
                run.airPush, run.airPress);
    std::printf(
        "| longest gap cleared by a running jump (edge to edge, same height) | %.2f m (button %.2f m before "
        "the edge) |\n",
        gap, gapLead);
    std::printf("| highest step landed with a running jump | %.2f m |\n", step);
    std::printf("| highest step landed with a standing jump from its foot | %.2f m |\n", standingStep);
    std::printf("| highest step walked up without jumping | %.2f m |\n", walkedStep);
    return 0;
}
