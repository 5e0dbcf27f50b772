/*
 * Registers the fields that level data can set and finds a viewpoint by exact name, the first
 * match winning when names repeat.
 */
#include "engine/render/Viewpoint.h"

#include "engine/core/Engine.h"
#include "engine/core/Field.h"

namespace pea {

PEA_REGISTER(Viewpoint) {
    t.Field("viewName", &Viewpoint::viewName);
    t.Field("fieldOfView", &Viewpoint::fieldOfView);
}

Viewpoint* Viewpoint::Find(const std::string& name) {
    for (Viewpoint* v : FindObjectsOfType<Viewpoint>())
        if (v->viewName == name) return v;
    return nullptr;
}

} // namespace pea
