#include "game/props/Pea.h"

#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Resources.h"
#include "game/core/GameManager.h"
#include "game/levels/PeaLevelBase.h"

namespace pea {

PEA_REGISTER(Pea) {
    t.Field("thisPeaType", &Pea::thisPeaType);
    t.Field("scoreNum", &Pea::scoreNum);
}

std::string Pea::MaterialPath(PeaType type, int scoreNum) {
    switch (type) {
    case PeaType::Single: return "NewPeaLevel/SingleLevel_" + std::to_string(scoreNum);
    case PeaType::Double: return "NewPeaLevel/level_" + std::to_string(scoreNum);
    case PeaType::Random: return "NewPeaLevel/SingleLevel_Random";
    case PeaType::Max: return "NewPeaLevel/SingleLevel_Infinity";
    default: return {};
    }
}

void Pea::Awake() {
    if (thisPeaType == PeaType::Liquid) return;
    Transform* first = transform()->childCount() > 0 ? transform()->GetChild(0) : nullptr;
    thisMesh = first ? first->GetComponent<MeshRenderer>() : nullptr;
    std::shared_ptr<Material> look;
    std::string path = MaterialPath(thisPeaType, scoreNum);
    if (!path.empty()) {
        look = Resources::Load<Material>(path);
        if (!look) Log::Error("bean '" + gameObject()->name() + "': no material " + path);
    }
    // Drawn after the look is chosen: the Random look is the same for every value.
    if (thisPeaType == PeaType::Random) scoreNum = Random::Range(-5, 6);
    if (thisMesh) thisMesh->materials({look});
}

void Pea::GetScore() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->nowLevel) return;
    PeaLevelBase* level = gm->nowLevel->FindPeaBase();
    // Outside a collection level the conversion has logged and handed back a
    // placeholder whose full score is 0: scoring on it would "clear" it and pop
    // the clear hint over whatever level this is.
    if (!level->gameObject()) return;
    int score = level->levelScore();
    if (thisPeaType == PeaType::Max) level->levelScore(score + level->fullScoreNum() - score);
    else level->levelScore(score + scoreNum);
}

namespace {
// Runs on the game manager: the bean's own object is inactive while it waits,
// and may be gone altogether (its level unloaded) when the wait ends.
Routine BringBack(Ref<Pea> pea, float lagTime) {
    co_await Seconds(lagTime);
    if (!pea) co_return;
    pea->gameObject()->SetActive(true);
    pea->isInvoke = false;
}
} // namespace

void Pea::RevivePea(float lagTime) {
    gameObject()->SetActive(false);
    GameManager* gm = GameManager::instance.get();
    if (!gm) {
        Log::Error("bean '" + gameObject()->name() + "': no game manager to bring it back");
        return;
    }
    gm->StartCoroutine(BringBack(this, lagTime));
}

} // namespace pea
