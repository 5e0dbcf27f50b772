#pragma once
// TriggerVolume: a trigger collider's object that calls what scene data binds to
// it when something comes in or goes out, so a finish line, a hint volume or a
// door needs no code of its own:
//
//   {"$type": "BoxCollider", "isTrigger": true, "size": [6, 3, 1]},
//   {"$type": "TriggerVolume", "tag": "Player",
//    "onEnter": [{"target": 12, "operation": "SetActive", "argument": true}]}
//
// What comes in is the other side's object as a contact names it: its rigid
// body's object when it has one, else the collider's object. It counts when its
// tag matches `tag` (empty: any tag) and its layer is in `layerMask`. An object
// touching with several colliders enters with its first and leaves with its
// last. A disabled volume calls nothing but keeps count of who is inside, so
// switching it back on does not greet someone already standing in it.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/physics/TouchCount.h"

namespace pea {

class TriggerVolume : public Component {
    PEA_COMPONENT(TriggerVolume, Component)

    /// Only objects with this tag count; empty lets any tag in.
    std::string tag;
    /// Only objects on these layers count: bit n for layer n; all by default.
    int layerMask = -1;
    /// Called with the object that came in or went out (bound calls ignore it).
    Event<GameObject*> onEnter;
    Event<GameObject*> onExit;

    /// Whether `go` is something this volume counts.
    bool Accepts(const GameObject& go) const;
    /// Objects inside now.
    int occupants() const { return m_inside.size(); }

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    // Colliders inside, per object; runtime state, never copied into a clone's fields.
    TouchCount m_inside;
};

} // namespace pea
