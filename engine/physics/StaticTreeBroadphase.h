#pragma once
// Internal to engine/physics: Bullet's dynamic-tree broadphase, with static
// objects put straight into its fixed tree and added in bulk.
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
#include <btBulletCollisionCommon.h>

#include <vector>

namespace pea {

class StaticTreeBroadphase final : public btDbvtBroadphase {
public:
    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                   void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                   btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    /// No queries and no steps until EndBulk.
    void BeginBulk() { m_bulk = true; }
    void EndBulk();

private:
    bool m_bulk = false;
    std::vector<btDbvtProxy*> m_bulkProxies;
};

} // namespace pea
