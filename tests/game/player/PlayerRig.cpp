#include "game/player/PlayerRig.h"

#include "engine/anim/Animator.h"
#include "engine/core/Field.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneSource.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

namespace pea::test {

PEA_REGISTER(StickDriver) {}
PEA_REGISTER(StateRecorder) {}

void StickDriver::FixedUpdate() {
    if (!player) return;
    if (stick && stick->touched) player->PlayerMove(stick->Direction());
    if (lookHeld) player->CameraRotate(look);
}

// Runs from Update and again from LateUpdate, so a state that is replaced between the two is still
// caught. Only neighbouring repeats are dropped: A, A, B, A is kept as A, B, A.
void StateRecorder::Update() {
    if (!player) return;
    if (states.empty() || states.back() != player->nowState) states.push_back(player->nowState);
    if (!player->animController) return;
    std::string anim = player->animController->CurrentStateName();
    if (animStates.empty() || animStates.back() != anim) animStates.push_back(anim);
}

// Doubled braces are fmt's escape for literal JSON braces. The id is passed twice, so id 3 also
// gives the name "Box3".
std::string Box(int id, Vector3 c, Vector3 s, const std::string& material) {
    return fmt::format(R"({{"id": {}, "name": "Box{}", "position": [{}, {}, {}], "scale": [{}, {}, {}],
      "components": [{{"$type": "MeshRenderer", "mesh": "Cube", "materials": ["{}"]}}, {{"$type": "BoxCollider"}}]}})",
                       id, id, c.x, c.y, c.z, s.x, s.y, s.z, material);
}

std::string PlayerAt(int id, Vector3 p) {
    return fmt::format(R"({{"id": {}, "prefab": "Player", "position": [{}, {}, {}]}})", id, p.x, p.y, p.z);
}

// A box 1 high centred at y = -0.5 has its top at -0.5 + 0.5 = 0, and the player starts 0.02 above
// it.
PlayerRig::PlayerRig() : PlayerRig(Box(1, {0, -0.5f, 0}, {40, 1, 40}) + "," + PlayerAt(2, {0, 0.02f, 0})) {}

PlayerRig::PlayerRig(const std::string& objects)
    : PlayerRig(SceneSource::FromText("{\"objects\": [" + objects + "]}", "course")) {}

PlayerRig::PlayerRig(std::shared_ptr<SceneSource> source) {
    start.Build(engine, true);
    start.am->SE_Dic[SE_Type::落地音效] = Resources::Load<AudioClip>("Sound/落地音效");

    Transform* hudT = start.hud->transform();
    stick = GameObject::Create("MoveStick", hudT)->AddComponent<Joystick>();
    start.hud->moveJoystick = stick;
    // The HUD itself stays closed here; the dialog stands on its own so that it can open
    // (a dialog inside a closed HUD is passed over, as during the loading screen).
    death = GameObject::Create("DeathHintPanel")->AddComponent<DeathHintPanel>();
    death->gameObject()->SetActive(false);
    start.hud->deathHintPanel = death;
    testText = GameObject::Create("testText", hudT)->AddComponent<Text>();
    start.hud->testText = testText;

    // Made before the course, so its physics step runs before the player's, as the
    // start scene's HUD does in the game.
    GameObject* tools = GameObject::Create("TestTools");
    driver = tools->AddComponent<StickDriver>();
    recorder = tools->AddComponent<StateRecorder>();

    if (!source->ok()) ADD_FAILURE() << source->error();
    PrefabSources prefabs;
    course = SceneLoader::Build(*source, engine.ActiveScene(), prefabs);
    for (auto& e : course.errors) ADD_FAILURE() << e;
    engine.ActivateLoaded(course.roots);

    engine.RunFrames(1);
    player = GameManager::instance->m_Player.get();
    if (!player) {
        ADD_FAILURE() << "the player did not register itself";
        return;
    }
    driver->player = player;
    driver->stick = stick;
    recorder->player = player;
    recorder->Update();
}

} // namespace pea::test
