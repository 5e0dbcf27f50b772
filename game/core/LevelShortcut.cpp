/*
 * Waits for the menus, asks the game manager for one level and destroys itself. It polls in Update
 * because the managers and panels may not exist yet when it is created.
 */
#include "game/core/LevelShortcut.h"

#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/core/GameManager.h"
#include "game/ui/PanelManager.h"

namespace pea {

PEA_REGISTER(LevelShortcut) { t.Field("level", &LevelShortcut::level); }

LevelShortcut* LevelShortcut::Create(SceneName level) {
    GameObject* go = GameObject::Create("Level shortcut");
    DontDestroyOnLoad(go);
    auto* s = go->AddComponent<LevelShortcut>();
    s->level = level;
    return s;
}

void LevelShortcut::Update() {
    PanelManager* pm = PanelManager::instance.get();
    if (!pm || !GameManager::instance) return;
    if (pm->nowOpenPanel == PanelType::NewMenuPanel) pm->OpenPanel(PanelType::MainMenuPanel);
    // Reads the panel again, so loading can start in the same frame if the switch took effect.
    if (pm->nowOpenPanel != PanelType::MainMenuPanel) return;
    if (level == SceneName::无) Log::Error("LevelShortcut: no level to open");
    else GameManager::instance->LoadLevel(level);
    // Runs after the error too, so it is logged once.
    Destroy(gameObject());
}

} // namespace pea
