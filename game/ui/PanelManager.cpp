/*
 * Holds one panel per kind in panelDic and switches between them. Start fills that map from the
 * canvas's hierarchy and then opens the default panel, so OpenPanel has nothing to show before
 * Start has run. A switch hides the registered panels, reports the change to the GameManager, sets
 * how the canvas is drawn and ends in the new panel's Init. nowOpenPanel carries the kind from one
 * switch to the next.
 */
#include "game/ui/PanelManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/core/GameManager.h"
#include "game/ui/Panels.h"

namespace pea {

PEA_REGISTER(PanelManager) {
    t.Field("defaultPanel", &PanelManager::defaultPanel);
    t.Field("canvas", &PanelManager::canvas);
    t.Field("UICamera", &PanelManager::UICamera);
    t.Field("mainMenuPanel", &PanelManager::mainMenuPanel);
    t.Field("controllerPanel", &PanelManager::controllerPanel);
    t.Field("loadingPanel", &PanelManager::loadingPanel);
    t.Field("gameOverPanel", &PanelManager::gameOverPanel);
    t.Field("gameClearPanel", &PanelManager::gameClearPanel);
}

void PanelManager::Awake() {
    // The newer manager wins: the older one's whole object goes.
    ClaimInstance(instance, this, ClaimRule::NewestWins);
}

std::vector<GameObject*> PanelManager::FindAllChildren(GameObject* parent, const TypeInfo& type) {
    std::vector<GameObject*> found;
    if (!parent) return found;
    // The last child pushed is visited first: a parent P with children A and B yields P, B, B's
    // descendants, then A. Start keeps the first panel found for a kind, so changing this order
    // can change which duplicate is registered.
    std::vector<Transform*> stack{parent->transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (t->gameObject()->GetComponent(type)) found.push_back(t->gameObject());
        for (Transform* child : t->children()) stack.push_back(child);
    }
    return found;
}

void PanelManager::Start() {
    if (!canvas) {
        Log::Error("PanelManager on \"{}\" has no canvas; no panel registered", name());
    } else {
        for (GameObject* go : FindAllChildren<PanelBase>(canvas->gameObject())) {
            auto* panel = go->GetComponent<PanelBase>();
            if (panelDic.count(panel->thisType)) continue; // the first one found for a kind wins
            panel->TryCloseUnderUI();
            panelDic[panel->thisType] = panel;
        }
    }
    // Runs even without a canvas; the map is then empty and the lookup in OpenPanel logs the
    // missing panel.
    OpenPanel(defaultPanel);
}

void PanelManager::OpenPanel(PanelType type) {
    if (type == PanelType::无) return;
    if (type == nowOpenPanel) {
        Log::Error("试图打开已打开的板");
        return;
    }
    for (auto& [kind, panel] : panelDic)
        if (panel) panel->gameObject()->SetActive(false);

    GameManager* gm = GameManager::instance.get();
    if (gm) {
        if (type == PanelType::GameOverPanel || type == PanelType::GameClearPanel) gm->ChangeState(3);
        if (type == PanelType::MainMenuPanel) gm->ChangeState(1);
        // Tests the panel being left, not the one requested, so it has to run before nowOpenPanel
        // is overwritten below.
        if (nowOpenPanel == PanelType::LoadingPanel) gm->ChangeState(2);
        if (type == PanelType::MainMenuPanel) gm->LightSwtich(true);
    }
    // Set before Init, so code reached from there already sees the new kind.
    nowOpenPanel = type;

    auto drawThroughCamera = [this](bool throughCamera) {
        if (canvas) {
            canvas->renderMode(throughCamera ? RenderMode::ScreenSpaceCamera
                                             : RenderMode::ScreenSpaceOverlay);
            // The camera is assigned only for the mode that draws through it; overlay drawing
            // needs none.
            if (throughCamera) canvas->worldCamera = UICamera;
        }
        if (UICamera) {
            UICamera->depth = throughCamera ? 1.f : -1.f;
            if (auto* listener = UICamera->GetComponent<AudioListener>()) listener->enabled(throughCamera);
        }
    };
    switch (type) {
    case PanelType::ControllerPanel: drawThroughCamera(false); break;
    case PanelType::MainMenuPanel:
    case PanelType::LoadingPanel:
    case PanelType::GameOverPanel:
    case PanelType::GameClearPanel: drawThroughCamera(true); break;
    // NewMenuPanel lands here and keeps the canvas and camera settings of the panel before it.
    default: break;
    }

    auto it = panelDic.find(type);
    if (it == panelDic.end() || !it->second) {
        // Scene data without this panel: every panel stays hidden rather than guessing one.
        Log::Error("PanelManager: no panel of kind {} is registered", EnumName(type));
        return;
    }
    it->second->Init();
}

} // namespace pea
