#include "game/ui/GameHintPanel.h"

#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/levels/PeaLevelBase.h"
#include "game/localization/LocalizationManager.h"
#include "game/player/Player.h"
#include "game/ui/UiButtons.h"

namespace pea {

PEA_REGISTER(GameHintPanel) {
    t.Field("confrimBtn", &GameHintPanel::confrimBtn);
    t.Field("finalConfrim", &GameHintPanel::finalConfrim);
    t.Field("hintText", &GameHintPanel::hintText);
    t.Field("hintImg", &GameHintPanel::hintImg);
    t.Operation("ClosePanel", &GameHintPanel::ClosePanel);
}

void GameHintPanel::Init() {
    // A second run would add the button handlers again and clear the mark of a hint that has
    // already opened.
    if (m_initDone) {
        Log::Error("GameHintPanel on \"{}\": Init called twice; the hints are already set up", name());
        return;
    }
    m_initDone = true;
    // Taken before OpenHint can replace the picture; afterwards the scene's own sprite could no
    // longer be read from the image.
    if (hintImg) m_defaultSprite = hintImg->sprite;
    const char* newDoor = "新的传送门解锁了！";
    const char* toFinish = "通过各种障碍到达终点";
    hintTextDic = {
        {HintType::开始引导, "搜集糖豆！在倒计时结束前完成目标！"},
        {HintType::解锁水立方, newDoor},
        {HintType::解锁挖矿, newDoor},
        {HintType::解锁硬核闯关, newDoor},
        {HintType::解锁隐藏地图, newDoor},
        {HintType::独木桥提示, toFinish},
        {HintType::水立方提示, "跳下！但请不要触碰到红色激光"},
        {HintType::挖矿提示, "触碰挖掉岩石，寻找糖豆宝藏"},
        {HintType::硬核闯关提示, toFinish},
        {HintType::隐藏地图提示, toFinish},
        {HintType::通关提示, "挑战成功，奖赏之地开放"},
    };
    InitHintMark();

    Ref<GameHintPanel> self = this;
    WireButton(confrimBtn.get(), [self] {
        if (self) self->ClosePanel();
    });
    WireButton(finalConfrim.get(), [self] {
        if (!self) return;
        GameManager* gm = GameManager::instance.get();
        LevelBase* level = gm ? gm->nowLevel.get() : nullptr;
        // The reward area belongs to the two bean levels, so other levels just close the dialog. A
        // non-null level also means gm is non-null, which is why gm is used unchecked inside.
        if (level && (level->thisType == LevelType::PeaMap || level->thisType == LevelType::PeaMap2)) {
            PeaLevelBase* pea = level->FindPeaBase();
            if (Player* player = gm->m_Player.get()) player->TeleportToTarget(pea->rewardMapTPPoint.get());
            pea->ShowRewardMapDoor();
        }
        self->ClosePanel();
    });
}

void GameHintPanel::OpenHint(HintType type) {
    if (!m_initDone) Init();
    if (hintText) hintText->text(ShownText(type));
    std::string path = std::string("HintSprite/") + std::string(EnumName(type));
    if (hintImg) {
        auto sprite = Resources::Load<Sprite>(path);
        if (!sprite) Log::Error("GameHintPanel: no hint picture at \"{}\"; showing the dialog's own", path);
        // A missing picture falls back to the one the scene gave the dialog, never to the last hint's.
        hintImg->sprite = sprite ? sprite : m_defaultSprite;
    }
    hintMarkDic[type] = true;
    m_shownHint = type;
    bool final = type == HintType::通关提示;
    if (confrimBtn) confrimBtn->gameObject()->SetActive(!final);
    if (finalConfrim) finalConfrim->gameObject()->SetActive(final);
    gameObject()->SetActive(true);
    if (AudioManager::instance) AudioManager::instance->PlaySoundByType(SE_Type::奖励地图解锁音效, false);
}

std::string GameHintPanel::ShownText(HintType type) const {
    // The language table's key of each hint's English; the hints that share a Chinese text share one.
    static const std::map<HintType, std::string> keys = {
        {HintType::开始引导, "hint_start"},         {HintType::解锁水立方, "hint_new_door"},
        {HintType::解锁挖矿, "hint_new_door"},      {HintType::解锁硬核闯关, "hint_new_door"},
        {HintType::解锁隐藏地图, "hint_new_door"},  {HintType::独木桥提示, "hint_to_finish"},
        {HintType::水立方提示, "hint_laser"},       {HintType::挖矿提示, "hint_dig"},
        {HintType::硬核闯关提示, "hint_to_finish"}, {HintType::隐藏地图提示, "hint_to_finish"},
        {HintType::通关提示, "hint_cleared"},
    };
    // A type without a text gives an empty string; one with a text but no key falls back to its
    // Chinese. A new hint therefore needs an entry in both maps.
    auto text = hintTextDic.find(type);
    if (text == hintTextDic.end()) return {};
    auto key = keys.find(type);
    return key == keys.end() ? text->second : LocalizationManager::CodeText(key->second, text->second);
}

void GameHintPanel::ClosePanel() { gameObject()->SetActive(false); }

void GameHintPanel::InitHintMark() {
    // Walks the values registered with PEA_ENUM, so a hint left out there would not get its mark
    // cleared.
    for (auto& e : EnumInfo<HintType>().entries) hintMarkDic[static_cast<HintType>(e.value)] = false;
}

} // namespace pea
