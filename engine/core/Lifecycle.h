#pragma once
// Lifecycle: the one place that calls a component's lifecycle hooks and keeps the
// per-frame hook lists. Awake, OnEnable, OnDisable, Start and OnDestroy run from
// here; FixedUpdate, Update and LateUpdate run from its lists when the frame loop
// (Engine::Step) asks. Activation, enabling, destruction and cloning all go through
// these rules, so a hook that destroys or deactivates objects mid-walk is handled
// the same way wherever it happens.
//
// Engine-internal: engine modules include it, game code never does.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pea {

class Component;
class Engine;
class GameObject;
class Scene;
class Transform;

class Lifecycle {
public:
    enum HookList { kFixedUpdate, kUpdate, kLateUpdate, kHookLists };

    /// The lifecycle of the current engine.
    static Lifecycle& Current();

    // Objects and components. Each acts at once and runs the hooks whose turn it is.
    static GameObject* NewObject(Scene& scene, const std::string& name, bool dormant);
    /// `go` has just become active in the hierarchy (or was loaded so): Awake and OnEnable.
    static void Activate(GameObject* go);
    /// `go` has just stopped being active in the hierarchy: OnDisable, routines end.
    static void Deactivate(GameObject* go);
    /// Wakes loaded objects: every Awake and OnEnable before any Start.
    static void ActivateLoaded(const std::vector<GameObject*>& roots);
    static Component* AddComponent(GameObject* go, std::unique_ptr<Component> c);
    /// The component's own switch changed.
    static void SetEnabled(Component* c, bool on);
    /// Destroy: at the end of the frame (or after `delay` seconds of scaled time).
    static void Destroy(GameObject* go, float delay);
    static void Destroy(Component* c);
    static void DestroyNow(GameObject* go);
    static void DestroyNow(Component* c);
    static void MoveToScene(GameObject* go, Scene& to);
    /// Instantiate: a copy of the hierarchy in `scene` (under `parent`), awake if active.
    static GameObject* Clone(const GameObject* original, Scene& scene, Transform* parent);

    /// Runs a hook, catching and logging anything it throws with the object and component.
    static void Call(Component* c, const char* hook, const std::function<void()>& fn);

    // The frame's share, in the order Engine::Step calls them.
    /// Start for every component enabled since the last call (and those their Starts enable).
    void FlushStarts();
    void Run(HookList list);
    /// Destructions due by `now` (scaled game time), and those their OnDestroys ask for.
    void ApplyDestructions(double now);

private:
    void QueueDestroy(Object* o, double at);
    void Listen(Component* c);
    void Unlisten(Component* c);
    void Compact(HookList list);
    static void WakeComponent(Component* c);

    std::vector<Component*> m_hooks[kHookLists];
    bool m_hooksDirty[kHookLists] = {false, false, false};
    int m_iterating[kHookLists] = {0, 0, 0};
    std::vector<Ref<Component>> m_startQueue;
    struct PendingDestroy {
        std::shared_ptr<Anchor> target;
        double at;
    };
    std::vector<PendingDestroy> m_destroyQueue;
};

} // namespace pea
