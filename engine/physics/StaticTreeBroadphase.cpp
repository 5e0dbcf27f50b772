#include "engine/physics/StaticTreeBroadphase.h"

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
} // namespace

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
    btDbvtProxy*& list = m_stageRoots[STAGECOUNT];
    proxy->links[0] = nullptr;
    proxy->links[1] = list;
    if (list) list->links[0] = proxy;
    list = proxy;
    return proxy;
}

void StaticTreeBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (m_bulk) std::erase(m_bulkProxies, static_cast<btDbvtProxy*>(proxy));
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void StaticTreeBroadphase::EndBulk() {
    m_bulk = false;
    if (m_bulkProxies.empty()) return;
    for (btDbvtProxy* p : m_bulkProxies) p->leaf->volume = btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax);
    m_bulkProxies.clear();
    // Rebuilt from the leaves' boxes; coinciding boxes are split evenly.
    m_sets[FIXED_SET].optimizeTopDown(8);
}

} // namespace pea
