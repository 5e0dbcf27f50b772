/*
 * Builds a queue of idle clones per kind and cycles them between the pool and its users. Awake
 * claims the shared instance, Start fills the queues, SpawnFromPool takes from the front and
 * SaveObjToPool appends at the back. Start must have run before a spawn, since a kind without a
 * queue yields null.
 */
#include "game/traps/ObjectPool.h"

#include "engine/core/Field.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"

namespace pea {

// A pool entry in scene data: {"tag": "炮弹", "prefab": <ref>, "size": 3}.
PEA_REGISTER_STRUCT(Pool) {
    s.Field("tag", &Pool::tag);
    s.Field("prefab", &Pool::prefab);
    s.Field("size", &Pool::size);
}

PEA_REGISTER(ObjectPool) { t.Field("pools", &ObjectPool::pools); }

void ObjectPool::Awake() { m_claimed = ClaimInstance(instance, this, ClaimRule::KeepFirst); }

void ObjectPool::Start() {
    // A pool that failed to claim the instance builds no clones, so its dictionaries stay empty.
    if (!m_claimed) return;
    for (const Pool& entry : pools) {
        if (poolDictionary.count(entry.tag)) {
            // Two entries serving one kind would leave one of the stocks unreachable.
            Log::Error("{}: the kind {} is listed twice in pools; the pools after it are not built",
                       gameObject()->name(), EnumName(entry.tag));
            return;
        }
        PoolQueue<Ref<PoolObjBase>> queue;
        for (int i = 0; i < entry.size; ++i)
            if (PoolObjBase* clone = MakeClone(entry.tag, entry.prefab)) queue.emplace_back(clone);
        poolDictionary[entry.tag] = std::move(queue);
        // Kept even when size is 0, because SpawnFromPool clones from this template once the queue
        // is empty.
        targetObjDic[entry.tag] = entry.prefab;
    }
}

PoolObjBase* ObjectPool::MakeClone(PoolObjType tag, const Ref<PoolObjBase>& prefab) {
    if (!prefab) {
        Log::Error("{}: the pool of {} has no template", gameObject()->name(), EnumName(tag));
        return nullptr;
    }
    PoolObjBase* clone = Instantiate(prefab.get(), transform());
    clone->gameObject()->SetActive(false);
    return clone;
}

PoolObjBase* ObjectPool::SpawnFromPool(PoolObjType tag, Transform* trans, bool setParent) {
    auto it = poolDictionary.find(tag);
    if (it == poolDictionary.end()) {
        Log::Info("Pool: " + EnumName(tag) + " does not exist");
        return nullptr;
    }
    if (!trans) {
        Log::Error("SpawnFromPool({}): no spawn point", EnumName(tag));
        return nullptr;
    }
    auto& queue = it->second;
    // A clone destroyed by someone else reads empty; it is simply dropped from the stock.
    while (!queue.empty() && !queue.front()) queue.pop_front();
    // With size 3 and four objects out at once, the fourth request lands here and makes a clone;
    // when all four come back, the queue holds 4.
    if (queue.empty()) {
        PoolObjBase* clone = MakeClone(tag, targetObjDic[tag]);
        if (!clone) return nullptr;
        queue.emplace_back(clone);
    }
    PoolObjBase* obj = queue.front().get();
    queue.pop_front();
    if (setParent) obj->transform()->SetParent(trans, true);
    // Set after the parenting, so the object ends at the spawn point's world pose whether or not
    // it became a child.
    obj->transform()->SetPositionAndRotation(trans->position(), trans->rotation());
    // InitObj runs while the object is still inactive, so its state is ready before activation.
    obj->InitObj();
    obj->gameObject()->SetActive(true);
    return obj;
}

void ObjectPool::SaveObjToPool(PoolObjType tag, PoolObjBase* obj) {
    if (!obj) {
        Log::Error("SaveObjToPool({}): no object", EnumName(tag));
        return;
    }
    auto it = poolDictionary.find(tag);
    if (it == poolDictionary.end()) {
        Log::Error("SaveObjToPool: {} has no pool; {} is left as it is", EnumName(tag),
                   obj->gameObject()->name());
        return;
    }
    it->second.emplace_back(obj);
    // Undoes a setParent hand-out; otherwise the idle clone would stay a child of its spawn point.
    obj->transform()->SetParent(transform(), true);
    obj->gameObject()->SetActive(false);
}

} // namespace pea
