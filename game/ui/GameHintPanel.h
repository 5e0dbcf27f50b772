#pragma once
// GameHintPanel: the first-time hint dialog over the HUD. Each hint shows at
// most once per level run (the level clears the marks when it starts); the
// level-cleared hint offers only the button that leads to the reward area.
// The dialog does not pause the game.
#include "engine/core/Component.h"
#include "game/ui/HintType.h"

#include <map>
#include <memory>
#include <string>

namespace pea {

class Button;
class Image;
class Sprite;
class Text;

class GameHintPanel : public Component {
    PEA_COMPONENT(GameHintPanel, Component)

    Ref<Button> confrimBtn;
    /// Shown only for the level-cleared hint: takes the player to the reward area.
    Ref<Button> finalConfrim;
    Ref<Text> hintText;
    Ref<Image> hintImg;
    /// Filled by Init: the game's own Chinese texts.
    std::map<HintType, std::string> hintTextDic;
    /// True once a hint has shown in this level run; filled with false by Init.
    std::map<HintType, bool> hintMarkDic;

    /// Fills the texts and marks and wires the buttons; the HUD calls it once.
    void Init();
    bool initDone() const { return m_initDone; }
    /// Shows the hint's text and picture ("HintSprite/<name>") and marks it shown;
    /// runs Init first if the HUD has not yet (a level's first hint opens in the
    /// frame the HUD appears, before the HUD's Start).
    void OpenHint(HintType type);
    void ClosePanel();
    /// Every hint may show once more: called each time a level starts.
    void InitHintMark();
    /// The hint's text as the dialog shows it: `hintTextDic`'s in Chinese, the
    /// language table's English in English.
    std::string ShownText(HintType type) const;
    /// The hint last opened (several share one text, so the text does not tell).
    HintType shownHint() const { return m_shownHint; }

private:
    bool m_initDone = false;
    HintType m_shownHint = HintType::开始引导;
    std::shared_ptr<Sprite> m_defaultSprite;
};

} // namespace pea
