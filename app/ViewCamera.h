#pragma once
// ViewCamera: the camera of a screenshot taken from a chosen place (--view NAME,
// or --camera X,Y,Z with --target X,Y,Z). It draws over every other camera from
// that place, and hides the panels so the level itself shows; a named viewpoint
// is looked for every frame, so one in a level that loads later is used once it
// is there.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>

namespace pea {

class Camera;

class ViewCamera : public Component {
    PEA_COMPONENT(ViewCamera, Component)

    std::string viewName;
    Vector3 eye;
    Vector3 target;

    /// A survivor of scene changes drawing from the named viewpoint, or (empty name) from eye to target.
    static ViewCamera* Create(const std::string& viewName, Vector3 eye, Vector3 target);

    void LateUpdate() override;

private:
    Ref<Camera> m_camera;
    bool m_warned = false;
};

} // namespace pea
