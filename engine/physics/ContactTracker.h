#pragma once
// Internal to engine/physics: the touching pairs of colliders and the contact
// and trigger hooks they cause.
//
// Gather runs in Bullet's tick callback, once per step: it reads the
// dispatcher's manifolds and records each collider pair with a contact point
// close enough (solid pairs within kContactOffset, trigger pairs overlapping).
// Dispatch runs after the poses are written back: new pairs get Enter, pairs
// seen in the last step get Stay, pairs no longer touching get Exit. A collider
// leaving the world ends its pairs at once (EndPairsOf).
//
// Hooks may destroy or deactivate anything. Nothing here holds a collider or
// object pointer across a hook call: events name slots with their serials, and
// every delivery checks that both colliders (and the receiving body) are still
// the ones the pair was made with.
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace pea {

class ContactTracker {
public:
    /// A solid pair counts as touching while its surfaces are at most this far apart (m).
    static constexpr float kContactOffset = 0.01f;

    explicit ContactTracker(PhysicsWorld::Impl& world) : m_world(world) {}

    void Gather();
    void Dispatch();
    /// Ends every pair of the collider in `slot` with exit hooks, now.
    void EndPairsOf(int slot);
    int pairCount() const { return static_cast<int>(m_pairs.size()); }

private:
    enum class Kind : uint8_t { Enter, Stay, Exit };
    struct RawContact {
        Vector3 point;
        Vector3 normal; // toward side a
        float separation;
    };
    struct Pair {
        int a = -1, b = -1; // collider slots, a has the lower serial
        uint32_t serialA = 0, serialB = 0;
        bool trigger = false;
        uint8_t entered = 0; // sides (1: a, 2: b) whose Enter hooks have run
        uint32_t stamp = 0;  // the step that last saw it touching
        std::vector<RawContact> contacts;
    };
    struct PairHead {
        int a = -1, b = -1;
        uint32_t serialA = 0, serialB = 0;
        bool trigger = false;
        uint8_t entered = 0;
    };
    static PairHead Head(const Pair& p) { return {p.a, p.b, p.serialA, p.serialB, p.trigger, p.entered}; }
    struct Event {
        uint64_t key;
        Kind kind;
        PairHead ended; // for Exit: the pair as it was
    };

    using PairMap = std::unordered_map<uint64_t, Pair>;
    Pair* Touch(int slot0, int slot1);
    /// Pairs come and go all the time (a pooled blast's every spawn): their map
    /// nodes, contact lists included, are kept for the next pairs.
    PairMap::iterator Insert(uint64_t key);
    PairMap::iterator Erase(PairMap::iterator it);
    void DeliverTouching(uint64_t key, Kind kind);
    void DeliverExit(const PairHead& p);
    void DeliverSide(const PairHead& p, bool sideA, Kind kind);
    /// Takes the pair off both colliders' lists.
    void ForgetPair(uint64_t key, const Pair& p);
    Collision& AcquireCollision();

    PhysicsWorld::Impl& m_world;
    PairMap m_pairs;
    std::vector<PairMap::node_type> m_spareNodes;
    std::vector<PairHead> m_ended; // EndPairsOf's exits, nested calls after their callers'
    std::vector<uint64_t> m_touched;
    std::vector<Event> m_events;
    std::vector<Event> m_switched;     // exits of pairs that turned into the other kind this step
    std::vector<RawContact> m_scratch; // contacts of the pair being delivered
    std::vector<std::unique_ptr<Collision>> m_collisions; // one per nesting depth
    int m_depth = 0;
    uint32_t m_stamp = 0;
};

} // namespace pea
