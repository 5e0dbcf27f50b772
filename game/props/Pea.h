#pragma once
// Pea: a candy bean. Its look comes from a material under "NewPeaLevel/" chosen
// by kind and value; taking it adds to the collection level's score.
#include "game/props/ActionProp.h"
#include "game/props/PeaType.h"

namespace pea {

class MeshRenderer;

class Pea : public ActionProp {
    PEA_COMPONENT(Pea, ActionProp)

    PeaType thisPeaType = PeaType::Double;
    int scoreNum = 0;
    /// The renderer of the bean's first child; found at creation.
    Ref<MeshRenderer> thisMesh;

    /// Loads the bean's look (and draws a Random bean's value).
    void Awake() override;
    /// Adds the bean's value to the level's score (a Max bean fills it).
    void GetScore();
    /// Hides the bean now and brings it back, ready again, `lagTime` scaled seconds later.
    /// The wait runs on the game manager and ends quietly if the bean is gone by then.
    void RevivePea(float lagTime);

    /// The resource path of the look for a kind and value; empty for kinds that keep theirs.
    static std::string MaterialPath(PeaType type, int scoreNum);
};

} // namespace pea
