#pragma once
// Internal to engine/physics: Bullet's dynamic-tree broadphase, with static
// objects put straight into its fixed tree and added in bulk, and proxies that
// can be parked.
//
// Bullet puts every new proxy into its dynamic tree and only moves it to the
// fixed tree after a few steps at rest, testing it against the fixed tree on
// the way. Static colliders never pair with each other, so those tests are
// wasted, and for a level loaded at once they are most of the loading time
// (quadratic when many colliders overlap). Static proxies start in the fixed
// tree here; the fixed tree is only ever tested against the dynamic one.
//
// Inserting leaf by leaf also makes the tree lopsided when the boxes come in
// sorted order, and a chain when they coincide. Between BeginBulk and EndBulk
// static leaves go in at scattered stand-in boxes, and EndBulk gives them
// their real boxes and rebuilds the fixed tree top-down, once.
//
// A parked proxy belongs to an object put away for later (a pooled blast). Its
// leaf leaves its tree and the proxy the stage lists, so no step, query or pair
// test meets it, and nothing is freed: Bullet's own remove would free the leaf
// and the node above it, and putting it back allocate both again. The leaf stays
// the proxy's and the node above waits among the spare nodes until a leaf goes
// back in. It pairs with nothing (filter bits 0, its pairs gone).
//
// Bullet also moves a proxy from its dynamic tree to the fixed one when it has
// stayed still for a round of stages (a body asleep), and back when it moves,
// freeing its leaf and the node above in one tree and allocating both in the
// other. Here those moves take their nodes along (setAabb, and the step's pass
// in calculateOverlappingPairs), so a body that comes to rest and wakes again,
// pooled or not, allocates nothing either.
//
// A proxy finds its pairs when it is added or moves out of its box, with one
// tree query (Bullet's immediate mode): the steady step then only looks at what
// moved. While many objects come in at once (DeferPairs, and every bulk), the
// queries are left to one tree-against-tree pass in the next step instead
// (Bullet's deferred mode), which the step then turns off again.
//
// Bullet ends a proxy's pairs (when it leaves, parks or changes its bits) by
// walking every pair of the world, which makes a level of touching objects
// quadratic to unload. Here every proxy has the list of its partners, kept
// by the pair cache's add and remove calls, and its pairs end one by one.
#include <btBulletCollisionCommon.h>

#include <unordered_map>
#include <vector>

namespace pea {

class StaticTreeBroadphase final : public btDbvtBroadphase {
public:
    StaticTreeBroadphase();
    StaticTreeBroadphase(const StaticTreeBroadphase&) = delete;
    StaticTreeBroadphase& operator=(const StaticTreeBroadphase&) = delete;
    ~StaticTreeBroadphase() override;
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    /// A parked proxy only notes the box; it takes it when unparked. One at rest in
    /// the fixed tree goes back to the dynamic tree with its nodes.
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    /// Pairs of proxies added or moved from now on are found by the next step's collide pass.
    void DeferPairs() { m_deferedcollide = true; }
    /// No queries and no steps until EndBulk; the bulk's pairs are deferred.
    void BeginBulk() {
        m_bulk = true;
        DeferPairs();
    }
    void EndBulk();
    /// The step's pair finding; a deferred pass runs once, then adds and moves find their own pairs again.
    /// Proxies still for a round of stages go to the fixed tree first, with their nodes.
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;

    void Park(btBroadphaseProxy* proxy, btDispatcher* dispatcher);
    /// Back at this box with these filter bits, into the fixed tree if its object is
    /// static; its pairs are found as for a proxy just made.
    void Unpark(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax, int group,
                int mask, btDispatcher* dispatcher);
    static bool IsParked(const btBroadphaseProxy* proxy);
    /// Ends the proxy's pairs, each through the pair cache (which frees its contacts).
    void RemovePairsOf(btBroadphaseProxy* proxy, btDispatcher* dispatcher);
    /// The proxies it has a pair with.
    const std::vector<btBroadphaseProxy*>& PartnersOf(const btBroadphaseProxy* proxy) const;
    int parkedCount() const { return m_parked; }
    int spareNodeCount() const { return static_cast<int>(m_spareNodes.size()); }
    /// New filter bits in place: the proxy's pairs end and those the bits allow are found again.
    void Refilter(btBroadphaseProxy* proxy, int group, int mask, btDispatcher* dispatcher);
    /// Calls `visit(proxy)` for each proxy in play whose tree box meets [lo, hi]: of the
    /// dynamic tree only (`movingOnly`: what moves, kinematic bodies always among it, as
    /// their boxes are refreshed every step), or of both trees. Unlike Bullet's aabbTest
    /// it allocates nothing (one stack kept for every query); `visit` must not query again.
    template <class Visit>
    void Query(const btVector3& lo, const btVector3& hi, bool movingOnly, Visit&& visit) {
        struct Leaves : btDbvt::ICollide {
            explicit Leaves(Visit& v) : visit(v) {}
            void Process(const btDbvtNode* leaf) override {
                visit(static_cast<btBroadphaseProxy*>(leaf->data));
            }
            Visit& visit;
        } leaves(visit);
        const btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
        m_sets[DYNAMIC_SET].collideTVNoStackAlloc(m_sets[DYNAMIC_SET].m_root, bounds, m_queryStack, leaves);
        if (!movingOnly)
            m_sets[FIXED_SET].collideTVNoStackAlloc(m_sets[FIXED_SET].m_root, bounds, m_queryStack, leaves);
    }

private:
    // The stage of a parked proxy, past Bullet's own (0 .. STAGECOUNT).
    static constexpr int kParked = STAGECOUNT + 1;
    /// On the stage list of its tree, as Bullet's own code expects of every proxy.
    void Relist(btDbvtProxy* proxy);
    /// Pairs of a proxy whose box or bits changed, where the deferred pass of the next
    /// step would not find them (it never tests two fixed leaves against each other).
    void Collide(btDbvtProxy* proxy);
    /// A node for a leaf to go into a tree under: a spare one, else a new one.
    btDbvtNode* TakeSpare();
    /// The proxy's leaf out of one tree and into the other at `volume`, nodes and all.
    void MoveLeaf(btDbvtProxy* proxy, btDbvt& from, btDbvt& to, const btDbvtVolume& volume);

    /// Told of each pair the cache makes or ends; keeps the partner lists.
    struct PartnerIndex final : btOverlappingPairCallback {
        explicit PartnerIndex(StaticTreeBroadphase& bp) : bp(bp) {}
        btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
        void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher*) override;
        void removeOverlappingPairsContainingProxy(btBroadphaseProxy*, btDispatcher*) override {}
        StaticTreeBroadphase& bp;
    };
    PartnerIndex m_index{*this};
    std::unordered_map<const btBroadphaseProxy*, std::vector<btBroadphaseProxy*>> m_partners;
    std::vector<btBroadphaseProxy*> m_ending; // scratch of RemovePairsOf
    btNodeStack m_queryStack;                 // Query's, kept at its largest
    bool m_bulk = false;
    std::vector<btDbvtProxy*> m_bulkProxies;
    std::vector<btDbvtNode*> m_spareNodes; // taken out of a tree with a leaf (parked or moved)
    int m_parked = 0;
};

} // namespace pea
