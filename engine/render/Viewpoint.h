#pragma once
// Viewpoint: a named place to look at a scene from, placed in level data
// ("Overview", "Start", ...). Nothing draws from it during play; a screenshot
// can be taken from it (pea-party --view NAME) without playing the level. The
// view looks along the object's forward (+Z).
#include "engine/core/Component.h"

#include <string>

namespace pea {

class Viewpoint : public Component {
    PEA_COMPONENT(Viewpoint, Component)

    std::string viewName;
    /// Vertical field of view in degrees.
    float fieldOfView = 55.f;

    /// The enabled viewpoint called `name` in any loaded scene, or null.
    static Viewpoint* Find(const std::string& name);
};

} // namespace pea
