/*
 * Builds child objects from a model's node list in one pass, when the component awakes. `made`
 * maps each node index to the transform that stands for it, found by name or newly created, so
 * that later nodes can hang below earlier ones.
 */
#include "engine/render/ModelHierarchy.h"

#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

#include <vector>

namespace pea {

PEA_REGISTER(ModelHierarchy) {
    t.Field("model", &ModelHierarchy::model);
    t.Field("castShadows", &ModelHierarchy::castShadows);
    t.Field("receiveShadows", &ModelHierarchy::receiveShadows);
}

namespace {
// Looks at direct children only; the first match wins, and null means none.
Transform* ChildNamed(Transform* parent, const std::string& name) {
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->GetChild(i)->gameObject()->name() == name) return parent->GetChild(i);
    return nullptr;
}
} // namespace

void ModelHierarchy::Awake() {
    if (!model) return;
    std::vector<Transform*> made(model->nodes.size(), nullptr);
    for (size_t i = 0; i < model->nodes.size(); ++i) {
        const Model::Node& n = model->nodes[i];
        // Already filled in, since parents come before their children in `nodes`: a node with
        // parent 0 hangs under made[0], a root (-1) under this component's own object.
        Transform* parent = n.parent >= 0 ? made[n.parent] : transform();
        Transform* t = ChildNamed(parent, n.name);
        if (!t) {
            t = GameObject::Create(n.name, parent)->transform();
            t->localPosition(n.position);
            t->localRotation(n.rotation);
            t->localScale(n.scale);
        }
        made[i] = t;
        if (n.mesh && !t->gameObject()->GetComponent<MeshRenderer>()) {
            // Fields first, then the component joins the object (and the renderer's list).
            auto r = std::make_unique<MeshRenderer>();
            r->model = model;
            r->node = n.name;
            r->castShadows = castShadows;
            r->receiveShadows = receiveShadows;
            t->gameObject()->AddComponent(std::move(r));
        }
    }
}

} // namespace pea
