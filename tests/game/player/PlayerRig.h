#pragma once
// A player from the shipped prefab on a small course built from scene text,
// beside the start scene's managers. The HUD is a stand-in: its movement stick
// is scripted (touched and input set by the test) and StickDriver hands it to
// the player in every physics step, as the HUD does.
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneSource.h"
#include "game/GameFixture.h"
#include "game/player/Joystick.h"
#include "game/player/Player.h"

#include <string>
#include <vector>

namespace pea::test {

class StickDriver : public Component {
    PEA_COMPONENT(StickDriver, Component)
    Ref<Player> player;
    Ref<Joystick> stick;
    bool lookHeld = false;
    Vector2 look{0};
    void FixedUpdate() override;
};

/// Records the player's state, and its animator's, whenever they differ from the last recorded.
class StateRecorder : public Component {
    PEA_COMPONENT(StateRecorder, Component)
    Ref<Player> player;
    std::vector<PlayerState> states;
    std::vector<std::string> animStates;
    void Update() override;
    void LateUpdate() override { Update(); }
};

/// Scene text of a static box: `top` is the height of its upper face.
std::string Box(int id, Vector3 center, Vector3 size, const std::string& material = "Demo/Floor");
/// Scene text placing the player prefab.
std::string PlayerAt(int id, Vector3 position);

struct PlayerRig {
    Engine engine;
    StartScene start;
    LoadResult course;
    Player* player = nullptr;
    Joystick* stick = nullptr;
    DeathHintPanel* death = nullptr;
    Text* testText = nullptr;
    StickDriver* driver = nullptr;
    StateRecorder* recorder = nullptr;

    /// `objects`: scene objects, comma separated, that include a player (PlayerAt).
    explicit PlayerRig(const std::string& objects);
    /// A whole scene file (one that places the player).
    explicit PlayerRig(std::shared_ptr<SceneSource> scene);
    /// The default course: a 40 m floor with its top at y = 0 and the player on it.
    PlayerRig();

    void Hold(Vector2 dir) {
        stick->touched = true;
        stick->input = dir;
    }
    void Release() {
        stick->touched = false;
        stick->input = Vector2(0);
    }
    void RunSeconds(float s) { engine.RunFrames(static_cast<int>(s * 60 + 0.5f)); }
    /// Runs frames until `done` holds or `maxSeconds` pass; false on time-out.
    template <class F> bool RunUntil(F done, float maxSeconds = 5) {
        for (int i = 0; i < maxSeconds * 60; ++i) {
            if (done()) return true;
            engine.RunFrames(1);
        }
        return done();
    }
    Vector3 Position() const { return player->transform()->position(); }
};

} // namespace pea::test
