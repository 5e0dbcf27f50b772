#include "engine/physics/StaticTreeBroadphase.h"

#include "engine/core/SwapRemove.h"

#include <algorithm>
#include <new>

namespace pea {

namespace {
// A point in a far-away cube, scattered by a hash of the proxy's id.
btVector3 StandIn(int id) {
    uint32_t h = static_cast<uint32_t>(id) * 2654435761u;
    auto part = [&h] {
        h ^= h >> 15;
        h *= 2246822519u;
        h ^= h >> 13;
        return static_cast<btScalar>(h % 100000u);
    };
    return btVector3(1e7f + part(), 1e7f + part(), 1e7f + part());
}

void ListRemove(btDbvtProxy* item, btDbvtProxy*& list) {
    if (item->links[0]) item->links[0]->links[1] = item->links[1];
    else list = item->links[1];
    if (item->links[1]) item->links[1]->links[0] = item->links[0];
}

// A leaf out of its tree and in again, as btDbvt's own remove and insert do it,
// except that the node above the leaf is handed out instead of freed, and one is
// taken in instead of allocated.
int IndexOf(const btDbvtNode* node) { return node->parent->childs[1] == node; }

btDbvtNode* Detach(btDbvt& tree, btDbvtNode* leaf) {
    --tree.m_leaves;
    if (leaf == tree.m_root) {
        tree.m_root = nullptr;
        return nullptr;
    }
    btDbvtNode* parent = leaf->parent;
    btDbvtNode* prev = parent->parent;
    btDbvtNode* sibling = parent->childs[1 - IndexOf(leaf)];
    if (prev) {
        prev->childs[IndexOf(parent)] = sibling;
        sibling->parent = prev;
        while (prev) {
            const btDbvtVolume before = prev->volume;
            Merge(prev->childs[0]->volume, prev->childs[1]->volume, prev->volume);
            if (!NotEqual(before, prev->volume)) break;
            prev = prev->parent;
        }
    } else {
        tree.m_root = sibling;
        sibling->parent = nullptr;
    }
    leaf->parent = nullptr;
    return parent;
}

// `spare` becomes the leaf's parent; it must be given unless the tree is empty.
void Attach(btDbvt& tree, btDbvtNode* leaf, btDbvtNode* spare) {
    ++tree.m_leaves;
    if (!tree.m_root) {
        tree.m_root = leaf;
        leaf->parent = nullptr;
        return;
    }
    btDbvtNode* root = tree.m_root;
    while (root->isinternal())
        root = root->childs[Select(leaf->volume, root->childs[0]->volume, root->childs[1]->volume)];
    btDbvtNode* prev = root->parent;
    btDbvtNode* node = spare;
    node->parent = prev;
    Merge(leaf->volume, root->volume, node->volume);
    if (prev) prev->childs[IndexOf(root)] = node;
    else tree.m_root = node;
    node->childs[0] = root;
    root->parent = node;
    node->childs[1] = leaf;
    leaf->parent = node;
    for (; prev; node = prev, prev = node->parent) {
        if (prev->volume.Contain(node->volume)) break;
        Merge(prev->childs[0]->volume, prev->childs[1]->volume, prev->volume);
    }
}

// Adds the pairs of one leaf, as Bullet's own tree collider does.
struct PairFinder : btDbvt::ICollide {
    explicit PairFinder(btDbvtBroadphase& bp) : bp(bp) {}
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        if (a == b) return;
        bp.m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data),
                                           static_cast<btDbvtProxy*>(b->data));
        ++bp.m_newpairs;
    }
    btDbvtBroadphase& bp;
};
} // namespace

StaticTreeBroadphase::StaticTreeBroadphase() { m_paircache->setInternalGhostPairCallback(&m_index); }

namespace {
const std::vector<btBroadphaseProxy*> kNoPartners;
} // namespace

const std::vector<btBroadphaseProxy*>&
StaticTreeBroadphase::PartnersOf(const btBroadphaseProxy* proxy) const {
    auto it = m_partners.find(proxy);
    return it == m_partners.end() ? kNoPartners : it->second;
}

btBroadphasePair* StaticTreeBroadphase::PartnerIndex::addOverlappingPair(btBroadphaseProxy* a,
                                                                         btBroadphaseProxy* b) {
    // The cache calls this once per pair it makes, never for one it has.
    bp.m_partners[a].push_back(b);
    bp.m_partners[b].push_back(a);
    return nullptr;
}

void* StaticTreeBroadphase::PartnerIndex::removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b,
                                                                btDispatcher*) {
    if (auto it = bp.m_partners.find(a); it != bp.m_partners.end()) SwapRemove(it->second, b);
    if (auto it = bp.m_partners.find(b); it != bp.m_partners.end()) SwapRemove(it->second, a);
    return nullptr;
}

void StaticTreeBroadphase::RemovePairsOf(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    auto it = m_partners.find(proxy);
    if (it == m_partners.end() || it->second.empty()) return;
    // A copy: each removal takes the partner off the list being read (`it` stays good: removals only look
    // up).
    m_ending = it->second;
    for (btBroadphaseProxy* other : m_ending) m_paircache->removeOverlappingPair(proxy, other, dispatcher);
    it->second.clear();
}

StaticTreeBroadphase::~StaticTreeBroadphase() {
    for (btDbvtNode* n : m_spareNodes) btAlignedFree(n);
}

btBroadphaseProxy* StaticTreeBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                     int shapeType, void* userPtr, int group, int mask,
                                                     btDispatcher* dispatcher) {
    auto* object = static_cast<const btCollisionObject*>(userPtr);
    if (!object || !object->isStaticObject())
        return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, group, mask, dispatcher);
    // The same allocation and bookkeeping as the base, so its destroyProxy and setAabb apply unchanged.
    auto* proxy =
        new (btAlignedAlloc(sizeof(btDbvtProxy), 16)) btDbvtProxy(aabbMin, aabbMax, userPtr, group, mask);
    proxy->stage = STAGECOUNT;
    proxy->m_uniqueId = ++m_gid;
    btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
    if (m_bulk) {
        btVector3 p = StandIn(proxy->m_uniqueId);
        volume = btDbvtVolume::FromMM(p, p + btVector3(1, 1, 1));
        m_bulkProxies.push_back(proxy);
    }
    proxy->leaf = m_sets[FIXED_SET].insert(volume, proxy);
    Relist(proxy);
    // Its pairs with the dynamic tree at once, as Bullet's own createProxy finds
    // them, unless they are left to the next step's pass.
    if (!m_deferedcollide) Collide(proxy);
    return proxy;
}

void StaticTreeBroadphase::destroyProxy(btBroadphaseProxy* absproxy, btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    if (m_bulk) std::erase(m_bulkProxies, proxy);
    if (!IsParked(proxy)) {
        // The base's remove, its pairs ended through the partner list instead of a walk over all pairs.
        m_sets[proxy->stage == STAGECOUNT ? FIXED_SET : DYNAMIC_SET].remove(proxy->leaf);
        ListRemove(proxy, m_stageRoots[proxy->stage]);
        RemovePairsOf(proxy, dispatcher);
        m_partners.erase(proxy);
        btAlignedFree(proxy);
        m_needcleanup = true;
        return;
    }
    m_partners.erase(proxy);
    // What the base does, for a leaf in no tree and a proxy on no list (and in no pair).
    --m_parked;
    btAlignedFree(proxy->leaf);
    btAlignedFree(proxy);
    // Each parked leaf left a spare node behind; the ones of leaves gone go too, or
    // a scene's worth would stay behind at each unload (its objects park on the way out).
    while (m_spareNodes.size() > static_cast<size_t>(m_parked) + 1) {
        btAlignedFree(m_spareNodes.back());
        m_spareNodes.pop_back();
    }
}

void StaticTreeBroadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin,
                                   const btVector3& aabbMax, btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    if (IsParked(proxy)) {
        proxy->m_aabbMin = aabbMin;
        proxy->m_aabbMax = aabbMax;
        return;
    }
    if (proxy->stage != STAGECOUNT) return btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    // What the base does with a proxy of the fixed tree, the nodes moved along.
    MoveLeaf(proxy, m_sets[FIXED_SET], m_sets[DYNAMIC_SET], btDbvtVolume::FromMM(aabbMin, aabbMax));
    ListRemove(proxy, m_stageRoots[STAGECOUNT]);
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    proxy->stage = m_stageCurrent;
    Relist(proxy);
    Collide(proxy);
}

void StaticTreeBroadphase::EndBulk() {
    m_bulk = false;
    if (m_bulkProxies.empty()) return;
    for (btDbvtProxy* p : m_bulkProxies) p->leaf->volume = btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax);
    m_bulkProxies.clear();
    // Rebuilt from the leaves' boxes; coinciding boxes are split evenly.
    m_sets[FIXED_SET].optimizeTopDown(8);
}

bool StaticTreeBroadphase::IsParked(const btBroadphaseProxy* proxy) {
    return static_cast<const btDbvtProxy*>(proxy)->stage == kParked;
}

void StaticTreeBroadphase::Relist(btDbvtProxy* proxy) {
    btDbvtProxy*& list = m_stageRoots[proxy->stage];
    proxy->links[0] = nullptr;
    proxy->links[1] = list;
    if (list) list->links[0] = proxy;
    list = proxy;
}

void StaticTreeBroadphase::Collide(btDbvtProxy* proxy) {
    m_needcleanup = true;
    PairFinder finder(*this);
    bool fixed = proxy->stage == STAGECOUNT;
    // Two static objects never pair, so a static one is only ever tested against the dynamic tree.
    bool isStatic = static_cast<const btCollisionObject*>(proxy->m_clientObject)->isStaticObject();
    if (!m_deferedcollide)
        m_sets[DYNAMIC_SET].collideTTpersistentStack(m_sets[DYNAMIC_SET].m_root, proxy->leaf, finder);
    if (!isStatic && (fixed || !m_deferedcollide))
        m_sets[FIXED_SET].collideTTpersistentStack(m_sets[FIXED_SET].m_root, proxy->leaf, finder);
}

void StaticTreeBroadphase::Park(btBroadphaseProxy* absproxy, btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    if (IsParked(proxy)) return;
    RemovePairsOf(proxy, dispatcher);
    proxy->m_collisionFilterGroup = 0;
    proxy->m_collisionFilterMask = 0;
    if (m_bulk) std::erase(m_bulkProxies, proxy);
    ListRemove(proxy, m_stageRoots[proxy->stage]);
    btDbvt& tree = m_sets[proxy->stage == STAGECOUNT ? FIXED_SET : DYNAMIC_SET];
    if (btDbvtNode* spare = Detach(tree, proxy->leaf)) m_spareNodes.push_back(spare);
    proxy->stage = kParked;
    ++m_parked;
}

void StaticTreeBroadphase::Unpark(btBroadphaseProxy* absproxy, const btVector3& aabbMin,
                                  const btVector3& aabbMax, int group, int mask, btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    if (!IsParked(proxy)) {
        Refilter(proxy, group, mask, dispatcher);
        btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    --m_parked;
    proxy->m_collisionFilterGroup = group;
    proxy->m_collisionFilterMask = mask;
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    // Where Bullet's own code puts such a proxy: a static one in the fixed tree
    // (see createProxy), anything else in the dynamic tree, at the current stage.
    bool fixed = static_cast<const btCollisionObject*>(proxy->m_clientObject)->isStaticObject();
    btDbvt& tree = m_sets[fixed ? FIXED_SET : DYNAMIC_SET];
    proxy->leaf->volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
    Attach(tree, proxy->leaf, tree.m_root ? TakeSpare() : nullptr);
    proxy->stage = fixed ? STAGECOUNT : m_stageCurrent;
    Relist(proxy);
    Collide(proxy);
}

void StaticTreeBroadphase::Refilter(btBroadphaseProxy* absproxy, int group, int mask,
                                    btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    if (IsParked(proxy)) return; // it stays matching nothing until it comes back
    RemovePairsOf(proxy, dispatcher);
    proxy->m_collisionFilterGroup = group;
    proxy->m_collisionFilterMask = mask;
    Collide(proxy);
}

btDbvtNode* StaticTreeBroadphase::TakeSpare() {
    if (m_spareNodes.empty()) return new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
    btDbvtNode* n = m_spareNodes.back();
    m_spareNodes.pop_back();
    return n;
}

void StaticTreeBroadphase::MoveLeaf(btDbvtProxy* proxy, btDbvt& from, btDbvt& to,
                                    const btDbvtVolume& volume) {
    if (btDbvtNode* spare = Detach(from, proxy->leaf)) m_spareNodes.push_back(spare);
    proxy->leaf->volume = volume;
    Attach(to, proxy->leaf, to.m_root ? TakeSpare() : nullptr);
}

void StaticTreeBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // The base's pass first advances the stage and moves the proxies listed at the
    // new one (still since it came round last) to the fixed tree; moved here
    // beforehand, they take their nodes along and the base finds the list empty.
    int next = (m_stageCurrent + 1) % STAGECOUNT;
    if (btDbvtProxy* current = m_stageRoots[next]) {
        do {
            btDbvtProxy* following = current->links[1];
            ListRemove(current, m_stageRoots[next]);
            MoveLeaf(current, m_sets[DYNAMIC_SET], m_sets[FIXED_SET],
                     btDbvtVolume::FromMM(current->m_aabbMin, current->m_aabbMax));
            current->stage = STAGECOUNT;
            Relist(current);
            current = following;
        } while (current);
        m_fixedleft = m_sets[FIXED_SET].m_leaves;
        m_needcleanup = true;
    }
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    m_deferedcollide = false;
}

} // namespace pea
