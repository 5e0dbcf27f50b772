/*
 * Takes components from creation through their hooks to release. Waking and enabling set the flags
 * in m_life, then Listen puts the component in the frame lists and the start queue; Unlisten takes
 * it out of the lists again. Each frame FlushStarts runs the queued Starts, Run walks one hook
 * list and ApplyDestructions frees what Destroy queued. A hook may call back into any of this, so
 * flags change before the hook runs, and list entries are nulled first and squeezed out later.
 */
#include "engine/core/Lifecycle.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <unordered_map>

namespace pea {

namespace {
// Indexed by HookList, as is kListNames, so both must keep that enum's order.
const uint32_t kListBits[Lifecycle::kHookLists] = {kHookFixedUpdate, kHookUpdate, kHookLateUpdate};
const char* kListNames[Lifecycle::kHookLists] = {"FixedUpdate", "Update", "LateUpdate"};

// Parents land before their children, so DestroyNow can walk the result backwards to meet children
// first.
void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* t : go->transform()->children()) CollectSubtree(t->gameObject(), out);
}
} // namespace

Lifecycle& Lifecycle::Current() { return *Engine::Current().m_lifecycle; }

// A hook that throws is logged and the exception stops here, so the walk that called it goes on to
// the next component.
void Lifecycle::Call(Component* c, const char* hook, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error("{}.{} on \"{}\" failed: {}", c ? c->GetType().name : "?", hook, c ? c->name() : "?",
                   e.what());
    } catch (...) {
        Log::Error("{}.{} on \"{}\" failed", c ? c->GetType().name : "?", hook, c ? c->name() : "?");
    }
}

// --- objects and components ------------------------------------------------------

GameObject* Lifecycle::NewObject(Scene& scene, const std::string& name, bool dormant) {
    auto owned = std::unique_ptr<GameObject>(new GameObject());
    GameObject* go = owned.get();
    go->m_name = name;
    go->m_dormant = dormant;
    auto t = std::make_unique<Transform>();
    go->m_transform = t.get();
    t->m_gameObject = go;
    // Marked awoken so WakeComponent skips its Awake. Being added first also puts it at index 0,
    // which CloneTree relies on.
    t->m_life.awoken = true;
    go->m_hookMask |= t->GetType().hooks;
    go->m_components.push_back(std::move(t));
    scene.Adopt(std::move(owned));
    scene.AddNewRoot(go);
    return go;
}

// Awake runs once, even for a disabled component; OnEnable needs the component enabled and its
// object active. That is tested after Awake, which may itself have changed either.
void Lifecycle::WakeComponent(Component* c) {
    GameObject* go = c->gameObject();
    auto& life = c->m_life;
    if (!life.awoken) {
        life.awoken = true;
        Call(c, "Awake", [c] { c->Awake(); });
    }
    if (c->enabled() && !life.enabledCalled && go->activeInHierarchy() && !life.destroying) {
        // Flag and lists are set before the hook, so an OnEnable that disables its own component
        // gets a proper OnDisable and leaves the lists.
        life.enabledCalled = true;
        Current().Listen(c);
        Call(c, "OnEnable", [c] { c->OnEnable(); });
    }
}

void Lifecycle::Activate(GameObject* go) {
    // An object that is switched off ends the walk here, so its whole subtree stays asleep.
    if (!go->m_activeSelf || go->m_destroying) return;
    go->m_dormant = false;
    go->m_awoken = true;
    // Index loop: hooks may add components to this object.
    for (size_t i = 0; i < go->m_components.size(); ++i) {
        if (!go->activeInHierarchy()) return; // a hook deactivated it again
        WakeComponent(go->m_components[i].get());
    }
    // Copy: hooks may reparent children.
    auto children = go->m_transform->children();
    // A child that a hook has moved to another parent is skipped; it is no longer this walk's to
    // wake.
    for (Transform* t : children)
        if (t->parent() == go->m_transform) Activate(t->gameObject());
}

void Lifecycle::Deactivate(GameObject* go) {
    // An object that was never activated has had no OnEnable, so there is nothing to pair.
    if (!go->m_awoken) return;
    RoutineScheduler::Current().StopAll(go);
    for (size_t i = 0; i < go->m_components.size(); ++i) {
        Component* c = go->m_components[i].get();
        if (c->m_life.enabledCalled) {
            c->m_life.enabledCalled = false;
            Current().Unlisten(c);
            Call(c, "OnDisable", [c] { c->OnDisable(); });
        }
    }
    auto children = go->m_transform->children();
    for (Transform* t : children)
        if (t->gameObject()->m_activeSelf) Deactivate(t->gameObject());
}

// Every tree loses its dormant flag before the first hook runs, so an Awake under one root never
// meets a later root still marked dormant.
void Lifecycle::ActivateLoaded(const std::vector<GameObject*>& roots) {
    for (GameObject* go : roots) {
        std::vector<GameObject*> all;
        CollectSubtree(go, all);
        for (GameObject* o : all) o->m_dormant = false;
    }
    for (GameObject* go : roots)
        if (go->activeInHierarchy()) Activate(go);
}

Component* Lifecycle::AddComponent(GameObject* go, std::unique_ptr<Component> c) {
    Component* p = c.get();
    p->m_gameObject = go;
    go->m_hookMask |= p->GetType().hooks;
    go->m_components.push_back(std::move(c));
    // On a sleeping or inactive object the component just waits in the list until Activate reaches
    // it.
    if (go->m_awoken && !go->m_dormant && go->activeInHierarchy()) WakeComponent(p);
    return p;
}

void Lifecycle::SetEnabled(Component* c, bool on) {
    if (on == c->m_enabled) return;
    c->m_enabled = on;
    GameObject* go = c->m_gameObject;
    auto& life = c->m_life;
    // Here only the switch is stored; WakeComponent reads it when the object becomes active.
    if (!go || !go->m_awoken || go->m_dormant || life.destroying || !go->activeInHierarchy()) return;
    if (on && !life.enabledCalled) {
        life.enabledCalled = true;
        Current().Listen(c);
        Call(c, "OnEnable", [c] { c->OnEnable(); });
    } else if (!on && life.enabledCalled) {
        life.enabledCalled = false;
        Current().Unlisten(c);
        Call(c, "OnDisable", [c] { c->OnDisable(); });
    }
}

void Lifecycle::Destroy(GameObject* go, float delay) {
    if (!go || go->m_destroying) return;
    // Without a delay the mark is immediate: a repeated Destroy returns early and Activate refuses
    // the object, though it lives until ApplyDestructions. With a delay of 2 at time 10 it stays
    // unmarked and falls due at 12, and an immediate Destroy in between still goes through.
    if (delay <= 0) go->m_destroying = true;
    Current().QueueDestroy(go, Engine::Current().time.time + delay);
}

void Lifecycle::Destroy(Component* c) {
    if (c) Current().QueueDestroy(c, Engine::Current().time.time);
}

void Lifecycle::DestroyNow(GameObject* go) {
    if (!go || go->m_destroyingNow) return;
    std::vector<GameObject*> all;
    CollectSubtree(go, all);
    // The whole subtree is marked before any hook runs, so a hook calling DestroyNow on one of
    // these objects returns at once instead of freeing it under this walk.
    for (GameObject* o : all) {
        o->m_destroying = true;
        o->m_destroyingNow = true;
    }
    if (go->activeInHierarchyIgnoringDestroy()) Deactivate(go);
    for (GameObject* o : all) {
        RoutineScheduler::Current().StopAll(o);
        for (size_t i = 0; i < o->m_components.size(); ++i) {
            Component* c = o->m_components[i].get();
            c->m_life.destroying = true;
            if (c->m_life.enabledCalled) { // not reached through Deactivate (inactive parent, say)
                c->m_life.enabledCalled = false;
                Current().Unlisten(c);
            }
            // OnDestroy pairs with Awake. The object's own flag is tested too because a Transform
            // is marked awoken even when its object never was.
            if (c->m_life.awoken && o->m_awoken) Call(c, "OnDestroy", [c] { c->OnDestroy(); });
        }
    }
    go->m_transform->DetachFromParent();
    Scene* scene = go->m_scene;
    scene->RemoveRoot(go);
    // Release children first so each object is freed exactly once.
    std::vector<std::unique_ptr<GameObject>> owned;
    for (auto it = all.rbegin(); it != all.rend(); ++it) owned.push_back((*it)->m_scene->Release(*it));
    // The child lists hold raw pointers that would dangle as owned.clear() frees the objects, so
    // they are emptied first.
    for (GameObject* o : all) o->m_transform->m_children.clear();
    owned.clear();
}

void Lifecycle::DestroyNow(Component* c) {
    if (!c || c->m_life.destroying) return;
    GameObject* go = c->gameObject();
    // The object keeps a raw m_transform pointer that is used here without null checks, so its
    // Transform must live as long as it does.
    if (dynamic_cast<Transform*>(c)) {
        Log::Error("Destroy: the Transform of \"{}\" cannot be destroyed on its own", go->name());
        return;
    }
    c->m_life.destroying = true;
    RoutineScheduler::Current().StopAll(c);
    if (c->m_life.enabledCalled) {
        c->m_life.enabledCalled = false;
        Current().Unlisten(c);
        Call(c, "OnDisable", [c] { c->OnDisable(); });
    }
    if (c->m_life.awoken) Call(c, "OnDestroy", [c] { c->OnDestroy(); });
    // Searched only after the hooks, which may have added or removed components and shifted
    // positions.
    auto& list = go->m_components;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            list.erase(it);
            break;
        }
}

void Lifecycle::MoveToScene(GameObject* go, Scene& to) {
    if (go->m_scene == &to) return;
    // The whole subtree moves, so parents and children stay owned by the same scene.
    std::vector<GameObject*> all;
    CollectSubtree(go, all);
    for (GameObject* o : all) {
        auto owned = o->m_scene->Release(o);
        to.Adopt(std::move(owned));
    }
}

// --- cloning ---------------------------------------------------------------------------

namespace {
using CloneMap = std::unordered_map<Object*, Object*>;
}

// Builds the copy without waking it and records each original with its copy. Until Clone remaps
// them, copied reference fields may still point at the originals.
struct LifecycleClone {
    // A fresh instance from the type's factory with the registered fields (the bases'
    // too) copied over: runtime state starts as a new component's would.
    static Component* CloneComponent(const Component& c, GameObject* owner) {
        const TypeInfo& type = c.GetType();
        if (!type.create) {
            Log::Error("Instantiate: {} on \"{}\" cannot be created", type.name, c.name());
            return nullptr;
        }
        Component* cc = type.create();
        cc->m_gameObject = owner;
        cc->m_enabled = c.m_enabled;
        owner->m_hookMask |= type.hooks;
        owner->m_components.emplace_back(cc);
        for (const FieldInfo* f : type.AllFields()) f->copy(*cc, c);
        // Runs after the field copies, so the component can adjust values that are already in
        // place.
        cc->OnClone(c);
        return cc;
    }

    static GameObject* CloneTree(const GameObject* src, Scene& scene, CloneMap& map,
                                 std::vector<GameObject*>& created) {
        GameObject* copy = Lifecycle::NewObject(scene, src->m_name, true);
        // NewObject lists every object as a root. Copies are linked to their parents below
        // instead, and Clone adds just the top one back.
        scene.RemoveRoot(copy);
        copy->m_layer = src->m_layer;
        copy->tag = src->tag;
        copy->m_activeSelf = src->m_activeSelf;
        map[const_cast<GameObject*>(src)] = copy;
        Transform* st = src->m_transform;
        Transform* ct = copy->m_transform;
        ct->m_localPosition = st->m_localPosition;
        ct->m_localRotation = st->m_localRotation;
        ct->m_localScale = st->m_localScale;
        map[st] = ct;
        created.push_back(copy);
        // Starts at 1 because NewObject has already made the Transform at index 0.
        for (size_t i = 1; i < src->m_components.size(); ++i) {
            const Component* c = src->m_components[i].get();
            if (c->m_life.destroying) continue;
            if (Component* cc = CloneComponent(*c, copy)) map[const_cast<Component*>(c)] = cc;
        }
        for (Transform* child : st->m_children) {
            GameObject* cc = CloneTree(child->gameObject(), scene, map, created);
            cc->m_transform->m_parent = ct;
            ct->m_children.push_back(cc->m_transform);
        }
        return copy;
    }
};

GameObject* Lifecycle::Clone(const GameObject* original, Scene& scene, Transform* parent) {
    CloneMap map;
    std::vector<GameObject*> created;
    GameObject* copy = LifecycleClone::CloneTree(original, scene, map, created);
    // A reference into the copied tree moves to the copy; one to anything outside, or null, stays.
    // A parent's field naming its own child ends up naming the child's copy.
    RemapFn remap = [&map](Object* o) -> Object* {
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    };
    // Needs the finished map, since a field may refer to an object copied later than its owner.
    for (GameObject* go : created)
        for (auto& c : go->components())
            for (const FieldInfo* f : c->GetType().AllFields())
                if (f->remap) f->remap(*c, remap);
    scene.AddRoot(copy);
    if (parent) copy->transform()->SetParent(parent, false);
    // Still dormant until here, so the first Awake finds the copy parented and its references
    // remapped.
    for (GameObject* go : created) go->m_dormant = false;
    if (copy->activeInHierarchy()) Activate(copy);
    return copy;
}

// --- the frame's hook lists ----------------------------------------------------------

void Lifecycle::Listen(Component* c) {
    // hookSlot holds the component's index in each list, or -1 when absent, so listening twice
    // adds no second entry.
    uint32_t hooks = c->GetType().hooks;
    auto& life = c->m_life;
    for (int k = 0; k < kHookLists; ++k)
        if ((hooks & kListBits[k]) && life.hookSlot[k] < 0) {
            life.hookSlot[k] = static_cast<int>(m_hooks[k].size());
            m_hooks[k].push_back(c);
        }
    // startQueued keeps a component that is disabled and enabled again before the flush from being
    // queued twice; started keeps it from ever starting again.
    if (!life.started && !life.startQueued) {
        life.startQueued = true;
        m_startQueue.emplace_back(c);
    }
}

void Lifecycle::Unlisten(Component* c) {
    auto& life = c->m_life;
    for (int k = 0; k < kHookLists; ++k)
        if (life.hookSlot[k] >= 0) {
            // Erasing would shift the entries after it, breaking their hookSlot values and any Run
            // now walking the list by index. Compact closes the gap later.
            m_hooks[k][life.hookSlot[k]] = nullptr;
            life.hookSlot[k] = -1;
            m_hooksDirty[k] = true;
        }
}

void Lifecycle::FlushStarts() {
    while (!m_startQueue.empty()) {
        std::vector<Ref<Component>> batch;
        // Components enabled by these Starts go into the emptied queue and are handled by the next
        // turn of the loop.
        batch.swap(m_startQueue);
        const Engine& engine = Engine::Current();
        // Stable, so components of equal order start in the order they were enabled. Freed ones
        // sort as 0 and are skipped below.
        std::stable_sort(batch.begin(), batch.end(),
                         [&engine](const Ref<Component>& a, const Ref<Component>& b) {
                             int oa = a ? engine.StartOrderOf(*a) : 0, ob = b ? engine.StartOrderOf(*b) : 0;
                             return oa < ob;
                         });
        for (auto& r : batch) {
            Component* c = r.get();
            if (!c) continue;
            auto& life = c->m_life;
            // Cleared even if the component is now disabled, so enabling it later queues its Start
            // again.
            life.startQueued = false;
            if (life.started || !life.enabledCalled) continue;
            life.started = true;
            Call(c, "Start", [c] { c->Start(); });
        }
    }
}

void Lifecycle::Run(HookList k) {
    // A count, not a flag, so a nested Run of the same list cannot compact it under the outer one.
    ++m_iterating[k];
    auto& list = m_hooks[k];
    size_t n = list.size(); // components enabled meanwhile wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // Null means it was disabled during or since the last walk; not started means its Start is
        // still to come, and no frame hook may run before that.
        if (!c || !c->m_life.started) continue;
        switch (k) {
        case kFixedUpdate: Call(c, kListNames[k], [c] { c->FixedUpdate(); }); break;
        case kUpdate: Call(c, kListNames[k], [c] { c->Update(); }); break;
        default: Call(c, kListNames[k], [c] { c->LateUpdate(); }); break;
        }
    }
    --m_iterating[k];
    Compact(k);
}

// Closes the gaps in order and corrects the slots: [A, null, B] becomes [A, B] and B's slot goes
// from 2 to 1.
void Lifecycle::Compact(HookList k) {
    if (!m_hooksDirty[k] || m_iterating[k] > 0) return;
    auto& list = m_hooks[k];
    size_t w = 0;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]) {
            list[i]->m_life.hookSlot[k] = static_cast<int>(w);
            list[w++] = list[i];
        }
    list.resize(w);
    m_hooksDirty[k] = false;
}

void Lifecycle::QueueDestroy(Object* o, double at) { m_destroyQueue.push_back({o->anchor(), at}); }

void Lifecycle::ApplyDestructions(double now) {
    // OnDestroy may destroy more; those go in the same frame.
    for (int pass = 0; pass < 8 && !m_destroyQueue.empty(); ++pass) {
        std::vector<PendingDestroy> due, later;
        // The tolerance lets a deadline that rounding put just past `now` count as due.
        for (auto& p : m_destroyQueue) (p.at <= now + 1e-9 ? due : later).push_back(p);
        // Put back before any hook runs, so what an OnDestroy queues joins this list and is seen
        // by the next pass. After eight passes the rest waits for the next call.
        m_destroyQueue.swap(later);
        if (due.empty()) break;
        for (auto& p : due) {
            // The shared anchor can still be read when its object is gone, as when a parent
            // earlier in the batch took it along; the target is then null.
            Object* o = p.target->object;
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) DestroyNow(go);
            else if (auto* c = dynamic_cast<Component*>(o)) DestroyNow(c);
        }
    }
}

} // namespace pea
