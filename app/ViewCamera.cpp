#include "app/ViewCamera.h"

#include "engine/core/Engine.h"
#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Viewpoint.h"
#include "engine/ui/Canvas.h"
#include "game/core/GameManager.h"
#include "game/levels/Map.h"
#include "game/levels/PeaLevel.h"

namespace pea {

PEA_REGISTER(ViewCamera) {
    t.Field("viewName", &ViewCamera::viewName);
    t.Field("eye", &ViewCamera::eye);
    t.Field("target", &ViewCamera::target);
}

ViewCamera* ViewCamera::Create(const std::string& viewName, Vector3 eye, Vector3 target) {
    GameObject* go = GameObject::Create("Screenshot view");
    DontDestroyOnLoad(go);
    auto* v = go->AddComponent<ViewCamera>();
    v->viewName = viewName;
    v->eye = eye;
    v->target = target;
    auto* cam = go->AddComponent<Camera>();
    cam->depth = 100; // over the game's cameras
    cam->farClipPlane = 1000;
    v->m_camera = cam;
    return v;
}

namespace {

// A viewpoint inside one of the hub's sub-maps sleeps with its map: make that map the
// current one, so the view shows it. True when such a map was found.
bool ShowHubMapOf(const std::string& viewName) {
    auto* hub =
        GameManager::instance ? dynamic_cast<PeaLevel*>(GameManager::instance->nowLevel.get()) : nullptr;
    if (!hub) return false;
    for (Viewpoint* v : FindObjectsOfType<Viewpoint>(true))
        if (v->viewName == viewName)
            if (Map* map = v->GetComponentInParent<Map>(true)) {
                hub->nowMap(map->thisType);
                return true;
            }
    return false;
}

} // namespace

void ViewCamera::LateUpdate() {
    Transform* t = transform();
    if (viewName.empty()) {
        t->position(eye);
        t->LookAt(target);
    } else if (Viewpoint* v = Viewpoint::Find(viewName)) {
        t->position(v->transform()->position());
        t->rotation(v->transform()->rotation());
        if (m_camera) m_camera->fieldOfView = v->fieldOfView;
    } else if (ShowHubMapOf(viewName)) {
        // The hub's sub-map holding the viewpoint was asleep; it is the current map from now on.
    } else if (!m_warned && Time::unscaledTime() > 10) {
        m_warned = true;
        Log::Error("--view: no viewpoint called \"{}\" in the loaded scenes", viewName);
    }
    for (Canvas* c : FindObjectsOfType<Canvas>()) c->enabled(false);
}

} // namespace pea
