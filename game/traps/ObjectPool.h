#pragma once
// ObjectPool: the level's stock of reusable blast and effect objects. Each kind
// keeps a first-in-first-out queue of idle clones of its template, built when the
// level starts, so a blast during play clones nothing unless its queue runs dry;
// then the stock grows by one clone for good. Nothing pooled is destroyed during
// play: clones live as children of the pool until the level scene unloads.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/traps/PoolObjBase.h"
#include "game/traps/PoolQueue.h"

#include <map>
#include <vector>

namespace pea {

/// One kind the pool serves, filled in the scene data.
struct Pool {
    PEA_STRUCT(Pool)
    PoolObjType tag = PoolObjType::气球爆炸冲击波;
    Ref<PoolObjBase> prefab;
    /// Clones made when the pool is built; 0 or less makes none.
    int size = 0;
};

class ObjectPool : public Component {
    PEA_COMPONENT(ObjectPool, Component)

    /// The pool of the current level; empty once its object is gone.
    static inline Ref<ObjectPool> instance;

    /// In build order.
    std::vector<Pool> pools;
    /// The idle clones of each kind.
    std::map<PoolObjType, PoolQueue<Ref<PoolObjBase>>> poolDictionary;
    /// The template of each kind, for clones made later.
    std::map<PoolObjType, Ref<PoolObjBase>> targetObjDic;

    ObjectPool() = default;

    /// Hands out an idle object of kind `tag` at `trans`'s world position and
    /// rotation, initialised (InitObj) and then activated; with `setParent` it also
    /// becomes a child of `trans`. Returns null (with a log line) when the kind has no pool.
    PoolObjBase* SpawnFromPool(PoolObjType tag, Transform* trans, bool setParent);
    /// Takes a handed-out object back under kind `tag`: it goes idle under the pool.
    void SaveObjToPool(PoolObjType tag, PoolObjBase* obj);

    void Awake() override;
    void Start() override;

private:
    /// An inactive clone of `prefab` under the pool; null when the template is gone.
    PoolObjBase* MakeClone(PoolObjType tag, const Ref<PoolObjBase>& prefab);
    bool m_claimed = false;
};

} // namespace pea
