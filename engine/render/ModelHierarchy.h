#pragma once
// ModelHierarchy: a model's node tree as child objects, for prefabs that move
// parts of a model on their own (a cannon's barrel, a catapult's arm).
//
// When first active it gives its object one child per root node of `model`, and
// so on down, each with the node's name and pose and a MeshRenderer drawing that
// node. A child of that name that is already there (written in the prefab, or
// copied by Instantiate) is used as it is: its pose stays, and it only gets a
// MeshRenderer if it has none. So a prefab can name a part to hang a collider
// or an animation on it.
#include "engine/core/Component.h"
#include "engine/render/Model.h"

#include <memory>

namespace pea {

class ModelHierarchy : public Component {
    PEA_COMPONENT(ModelHierarchy, Component)

    std::shared_ptr<Model> model;
    bool castShadows = true;
    bool receiveShadows = true;

    void Awake() override;
};

} // namespace pea
