#pragma once
// Health: the start-up notice, the first screen of every launch. On most
// channels it shows the notice with the rights holder's name for 3 s, then
// loads the start scene; on "none", "overseas" and "hwedu" it goes on at once.
// It also stores the language the channel calls for, on every launch, before
// anything localized has asked for it.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

namespace pea {

class Text;

class Health : public Component {
    PEA_COMPONENT(Health, Component)

    /// The notice itself.
    Ref<GameObject> health;
    /// The scene loaded after the notice (the start scene).
    std::string NextScene;
    /// The notice's child "Agency", which names the rights holder; found on creation.
    Ref<Text> AgencyText;

    /// Run once at launch: every launch passes through the scene "health".
    static void Initialize();
    /// Leaves for `NextScene`, replacing the start-up scene.
    void DownHealth();

    void Awake() override;
    void Start() override;
};

} // namespace pea
