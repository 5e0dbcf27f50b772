#include "engine/physics/ContactTracker.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SwapRemove.h"
#include "engine/physics/PhysicsWorldImpl.h"

#include <chrono>

namespace pea {

namespace {
uint64_t PairKey(uint32_t a, uint32_t b) { return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a; }
} // namespace

ContactTracker::Pair* ContactTracker::Touch(int slot0, int slot1) {
    auto& cs = m_world.colliders;
    if (slot0 < 0 || slot1 < 0 || slot0 == slot1) return nullptr;
    const ColliderEntry& e0 = cs[slot0];
    const ColliderEntry& e1 = cs[slot1];
    if (!e0.collider || !e1.collider) return nullptr;
    uint64_t key = PairKey(e0.serial, e1.serial);
    auto it = m_pairs.find(key);
    bool fresh = it == m_pairs.end();
    if (fresh) it = Insert(key);
    Pair& p = it->second;
    if (fresh) {
        bool zeroFirst = e0.serial < e1.serial;
        p.a = zeroFirst ? slot0 : slot1;
        p.b = zeroFirst ? slot1 : slot0;
        p.serialA = cs[p.a].serial;
        p.serialB = cs[p.b].serial;
        cs[slot0].pairKeys.push_back(key);
        cs[slot1].pairKeys.push_back(key);
    }
    // A collider switched to or from a trigger while touching: the old kind of pair
    // ends (Exit) and the new one begins (Enter).
    bool trigger = e0.trigger || e1.trigger;
    if (!fresh && trigger != p.trigger) {
        if (p.entered) m_switched.push_back({key, Kind::Exit, Head(p)});
        p.entered = 0;
    }
    p.trigger = trigger;
    if (p.stamp != m_stamp) {
        p.stamp = m_stamp;
        p.contacts.clear();
        m_touched.push_back(key);
    }
    return &p;
}

ContactTracker::PairMap::iterator ContactTracker::Insert(uint64_t key) {
    if (m_spareNodes.empty()) return m_pairs.try_emplace(key).first;
    PairMap::node_type node = std::move(m_spareNodes.back());
    m_spareNodes.pop_back();
    node.key() = key;
    std::vector<RawContact> contacts = std::move(node.mapped().contacts);
    contacts.clear();
    node.mapped() = Pair{};
    node.mapped().contacts = std::move(contacts);
    return m_pairs.insert(std::move(node)).position;
}

ContactTracker::PairMap::iterator ContactTracker::Erase(PairMap::iterator it) {
    auto next = std::next(it);
    m_spareNodes.push_back(m_pairs.extract(it));
    return next;
}

void ContactTracker::Gather() {
    ++m_stamp;
    m_touched.clear();
    btDispatcher& dispatcher = m_world.dispatcher;
    int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        bool trigger = ((o0->getUserIndex() | o1->getUserIndex()) & kKindTrigger) != 0;
        // A resting box hovers a hair above the floor now and then; overlap is what makes a trigger touch.
        btScalar limit = trigger ? 0 : kContactOffset;
        bool perPoint = o0->getCollisionShape()->isCompound() || o1->getCollisionShape()->isCompound();
        int slot0 = perPoint ? -1 : PhysicsWorld::Impl::SlotOf(o0, -1);
        int slot1 = perPoint ? -1 : PhysicsWorld::Impl::SlotOf(o1, -1);
        Pair* p = nullptr; // without compounds, one manifold is one collider pair
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > limit) continue;
            if (perPoint) {
                slot0 = PhysicsWorld::Impl::SlotOf(o0, pt.m_index0);
                slot1 = PhysicsWorld::Impl::SlotOf(o1, pt.m_index1);
                p = Touch(slot0, slot1);
            } else if (!p) {
                p = Touch(slot0, slot1);
            }
            if (!p) continue;
            // Bullet's normal points from body 1 toward body 0; ours toward side a.
            btVector3 n = p->a == slot0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
            p->contacts.push_back(
                {ToVec((pt.m_positionWorldOnA + pt.m_positionWorldOnB) * 0.5f), ToVec(n), pt.getDistance()});
        }
    }
}

void ContactTracker::ForgetPair(uint64_t key, const Pair& p) {
    SwapRemove(m_world.colliders[p.a].pairKeys, key);
    SwapRemove(m_world.colliders[p.b].pairKeys, key);
}

void ContactTracker::Dispatch() {
    m_events.clear();
    m_events.swap(m_switched);
    size_t live = 0;
    for (uint64_t key : m_touched) {
        auto it = m_pairs.find(key);
        if (it == m_pairs.end()) continue; // its collider left the world since
        ++live;
        m_events.push_back({key, it->second.entered == 3 ? Kind::Stay : Kind::Enter, {}});
    }
    // Each pair seen this step is in m_touched once, so when they are all of the
    // map nothing ended: the common resting step skips the walk.
    bool anyEnded = live != m_pairs.size();
    for (auto it = anyEnded ? m_pairs.begin() : m_pairs.end(); it != m_pairs.end();) {
        Pair& p = it->second;
        if (p.stamp == m_stamp) {
            ++it;
            continue;
        }
        ForgetPair(it->first, p);
        if (p.entered) m_events.push_back({it->first, Kind::Exit, Head(p)});
        it = Erase(it);
    }
    // Hooks may end pairs (and make new colliders), so work from this list and look each pair up again.
    for (size_t i = 0; i < m_events.size(); ++i) {
        const Event ev = m_events[i];
        if (ev.kind == Kind::Exit) DeliverExit(ev.ended);
        else DeliverTouching(ev.key, ev.kind);
    }
}

void ContactTracker::DeliverTouching(uint64_t key, Kind kind) {
    for (uint8_t side : {uint8_t(1), uint8_t(2)}) {
        auto it = m_pairs.find(key);
        if (it == m_pairs.end()) return; // ended by a hook of this step
        Pair& p = it->second;
        // Marked before the hooks run, so an exit they cause reaches this side too.
        if (kind == Kind::Enter) p.entered |= side;
        PairHead head = Head(p);
        // Hooks may erase the pair; trigger hooks read no contacts.
        if (side == 1 && !p.trigger) m_scratch.assign(p.contacts.begin(), p.contacts.end());
        if (!m_world.ColliderAlive(head.a, head.serialA) || !m_world.ColliderAlive(head.b, head.serialB))
            return;
        DeliverSide(head, side == 1, kind);
    }
}

void ContactTracker::DeliverExit(const PairHead& p) {
    for (uint8_t side : {uint8_t(1), uint8_t(2)}) {
        if (!(p.entered & side)) continue;
        if (!m_world.ColliderAlive(p.a, p.serialA) || !m_world.ColliderAlive(p.b, p.serialB)) return;
        DeliverSide(p, side == 1, Kind::Exit);
    }
}

void ContactTracker::EndPairsOf(int slot) {
    if (m_world.colliders[slot].pairKeys.empty()) return;
    // Hooks may end further pairs: theirs go after these and are gone again when they return.
    const size_t first = m_ended.size();
    // Its own list goes whole; each pair leaves its partner's list. No hook runs
    // before the loop ends, so the list is handed back, emptied, for its storage.
    std::vector<uint64_t> keys = std::move(m_world.colliders[slot].pairKeys);
    for (uint64_t key : keys) {
        auto it = m_pairs.find(key);
        if (it == m_pairs.end()) continue;
        const Pair& p = it->second;
        SwapRemove(m_world.colliders[p.a == slot ? p.b : p.a].pairKeys, key);
        if (p.entered) m_ended.push_back(Head(p));
        Erase(it);
    }
    keys.clear();
    m_world.colliders[slot].pairKeys = std::move(keys);
    const size_t last = m_ended.size();
    for (size_t i = first; i < last; ++i) {
        const PairHead p = m_ended[i]; // a copy: nested calls may grow the list
        DeliverExit(p);
    }
    m_ended.resize(first);
}

Collision& ContactTracker::AcquireCollision() {
    if (m_depth == static_cast<int>(m_collisions.size()))
        m_collisions.push_back(std::make_unique<Collision>());
    return *m_collisions[m_depth++];
}

namespace {
// Times the game's hook code apart from the tracker's own work (StepStats::hookSeconds).
struct HookTimer {
    explicit HookTimer(double& total) : total(total), start(std::chrono::steady_clock::now()) {}
    ~HookTimer() { total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
    double& total;
    std::chrono::steady_clock::time_point start;
};
} // namespace

void ContactTracker::DeliverSide(const PairHead& p, bool sideA, Kind kind) {
    auto& w = m_world;
    int self = sideA ? p.a : p.b, other = sideA ? p.b : p.a;
    uint32_t selfSerial = sideA ? p.serialA : p.serialB, otherSerial = sideA ? p.serialB : p.serialA;
    int bodySlot = w.colliders[self].body;
    uint32_t bodySerial = bodySlot >= 0 ? w.bodies[bodySlot].serial : 0;
    const uint32_t hookBit = p.trigger ? kHookTrigger : kHookCollision;
    Collision* collision = nullptr; // filled on first need
    struct Release {
        int& depth;
        bool held = false;
        ~Release() {
            if (held) --depth;
        }
    } release{m_depth};

    for (int receiver = 0; receiver < 2; ++receiver) {
        auto still = [&] {
            return w.ColliderAlive(self, selfSerial) && w.ColliderAlive(other, otherSerial) &&
                   (receiver == 0 || w.BodyAlive(bodySlot, bodySerial));
        };
        if (!still()) return;
        GameObject* go = w.colliders[self].collider->gameObject();
        if (receiver == 1) {
            if (bodySlot < 0) break;
            GameObject* bodyObject = w.bodies[bodySlot].rb->gameObject();
            if (bodyObject == go) break;
            go = bodyObject;
        }
        // Most touching objects have no hook of this kind: find the first listener
        // before walking up the hierarchy for its active state.
        if (!(go->hookMask() & hookBit)) continue;
        size_t first = 0;
        while (first < go->components().size() && !(go->components()[first]->GetType().hooks & hookBit))
            ++first;
        if (first == go->components().size()) continue;
        // Inactive objects get no hooks; neither do objects of a scene being unloaded.
        if (!go->activeInHierarchy() || (go->scene() && !go->scene()->isLoaded)) continue;
        for (size_t i = first; i < go->components().size(); ++i) {
            Component* c = go->components()[i].get();
            if (c->destroying() || !(c->GetType().hooks & hookBit)) continue;
            HookTimer timer(w.stats.hookSeconds);
            Collider& otherCollider = *w.colliders[other].collider;
            if (p.trigger) {
                switch (kind) {
                case Kind::Enter:
                    Engine::SafeCall(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(otherCollider); });
                    break;
                case Kind::Stay:
                    Engine::SafeCall(c, "OnTriggerStay", [&] { c->OnTriggerStay(otherCollider); });
                    break;
                case Kind::Exit:
                    Engine::SafeCall(c, "OnTriggerExit", [&] { c->OnTriggerExit(otherCollider); });
                    break;
                }
            } else {
                if (!collision) {
                    collision = &AcquireCollision();
                    release.held = true;
                    int otherBody = w.colliders[other].body;
                    btVector3 v = bodySlot >= 0 ? w.bodies[bodySlot].stepVelocity : btVector3(0, 0, 0);
                    btVector3 vo = otherBody >= 0 ? w.bodies[otherBody].stepVelocity : btVector3(0, 0, 0);
                    collision->Reset(&otherCollider, otherBody >= 0 ? w.bodies[otherBody].rb : nullptr,
                                     ToVec(v - vo));
                    Collider* mine = w.colliders[self].collider;
                    // Exits carry no contacts; an exit nested in another delivery must not borrow its points.
                    if (kind != Kind::Exit)
                        for (const RawContact& rc : m_scratch)
                            collision->mutableContacts().push_back({rc.point, sideA ? rc.normal : -rc.normal,
                                                                    rc.separation, mine, &otherCollider});
                }
                const Collision& col = *collision;
                switch (kind) {
                case Kind::Enter:
                    Engine::SafeCall(c, "OnCollisionEnter", [&] { c->OnCollisionEnter(col); });
                    break;
                case Kind::Stay:
                    Engine::SafeCall(c, "OnCollisionStay", [&] { c->OnCollisionStay(col); });
                    break;
                case Kind::Exit:
                    Engine::SafeCall(c, "OnCollisionExit", [&] { c->OnCollisionExit(col); });
                    break;
                }
            }
            if (!still()) return;
        }
    }
}

} // namespace pea
