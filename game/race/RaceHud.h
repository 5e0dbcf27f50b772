#pragma once
// RaceHud: the player's place and a short standings list in the HUD's top-left
// corner while the race runs ("第 3 名 / 7", "3rd / 7"), made by the race level over
// the in-game HUD and gone with the level. The texts are rebuilt only when a place
// or the language changes, not every frame.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace pea {

class RaceLevel;
class Text;

class RaceHud : public Component {
    PEA_COMPONENT(RaceHud, Component)

    /// Builds the HUD's pictures under `parent` (the in-game HUD panel).
    static RaceHud* Create(Transform* parent, RaceLevel* level);

    /// "第 3 名 / 7" in Chinese, "3rd / 7" otherwise.
    static std::string PlaceText(int place, int of, bool chinese);
    /// A runner's name as the list shows it: "你"/"You" for the player, "选手 2"/"Racer 2" for a rival.
    static std::string ShownName(const std::string& name, bool chinese);

    Ref<Text> placeText;
    Ref<Text> listText;

    void Update() override;

private:
    Ref<RaceLevel> m_level;
    std::string m_shown; // what the texts were last built from
};

} // namespace pea
