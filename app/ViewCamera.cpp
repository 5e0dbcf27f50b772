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

void ViewCamera::LateUpdate() {
    Transform* t = transform();
    if (viewName.empty()) {
        t->position(eye);
        t->LookAt(target);
    } else if (Viewpoint* v = Viewpoint::Find(viewName)) {
        t->position(v->transform()->position());
        t->rotation(v->transform()->rotation());
        if (m_camera) m_camera->fieldOfView = v->fieldOfView;
    } else if (!m_warned && Time::unscaledTime() > 10) {
        m_warned = true;
        Log::Error("--view: no viewpoint called \"{}\" in the loaded scenes", viewName);
    }
    for (Canvas* c : FindObjectsOfType<Canvas>()) c->enabled(false);
}

} // namespace pea
