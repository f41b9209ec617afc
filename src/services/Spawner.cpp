/*
 * Keeps one object pool per id and hands out its objects parented, placed and announced to the
 * listener. The id stamped on each built object's Spawnable is the link back: Unspawn reads it to
 * find the pool to return to. Pools hold handles, so a binned object may be gone by the time Spawn
 * takes it.
 */
#include "services/Spawner.h"

#include "engine/Log.h"

#include <stdexcept>

namespace Oriel {

void Spawnable::Reset() { poolId = gameObject().name; }

Spawner::~Spawner() {
    // Another spawner may have become the default since; that one stays.
    if (default_ == this) default_ = nullptr;
}

Spawner& Spawner::SetAsDefault() {
    default_ = this;
    return *this;
}

Spawner& Spawner::AddPool(const SpawnableTemplate& spawnable) {
    if (spawnable.poolId.empty()) throw std::invalid_argument("ID is required for Spawn Info.");
    if (poolDict_.count(spawnable.poolId)) return *this;
    // Copies go into the lambda, since the pool can build objects long after the caller's template
    // is gone.
    Engine::Prefab prefab = spawnable.prefab;
    std::string id = spawnable.poolId;
    Engine::Ref<Engine::Transform> root = root_;
    poolDict_[id] = std::make_unique<ObjectPool>(
        [prefab, id, root]() -> Engine::Ref<Engine::GameObject> {
            Engine::GameObject* go = Engine::Instantiate(prefab, root.get()).get();
            if (!go) return nullptr;
            auto* s = go->GetComponent<Spawnable>();
            if (!s) s = go->AddComponent<Spawnable>();
            s->poolId = id;
            return go;
        },
        [](const Engine::Ref<Engine::GameObject>& go) {
            if (go && !go->activeSelf()) go->SetActive(true);
        },
        [](const Engine::Ref<Engine::GameObject>& go) {
            if (go && go->activeSelf()) go->SetActive(false);
        },
        [](const Engine::Ref<Engine::GameObject>& go) {
            if (go) Engine::Runtime::Instance().DestroyImmediate(go.get());
        });
    return *this;
}

// Holds one listener: a later call replaces the earlier one.
Spawner& Spawner::AddSpawnListener(std::function<void(Engine::GameObject*)> listener) {
    onSpawn_ = std::move(listener);
    return *this;
}

Engine::GameObject* Spawner::Spawn(const std::string& id, Engine::Vector3 position, Engine::Quaternion rotation,
                                   Engine::Transform* parent) {
    auto it = poolDict_.find(id);
    if (it == poolDict_.end()) return nullptr;
    ObjectPool& pool = *it->second;
    Engine::GameObject* go = nullptr;
    while (!go) {
        // Read before Get: a null from a stocked bin is a spent handle and worth another try, but
        // a null from an empty bin means the build failed, and trying on could loop forever. With
        // two spent handles binned, the third pass builds a new object.
        const bool fresh = pool.Bin().empty();
        go = pool.Get().get();
        if (fresh) break;
    }
    if (!go) return nullptr;
    go->transform().SetParent(parent, true);
    go->transform().SetPosition(position);
    go->transform().SetRotation(rotation);
    if (onSpawn_) onSpawn_(go);
    return go;
}

void Spawner::Unspawn(Engine::GameObject& object) {
    if (auto* s = object.GetComponent<Spawnable>())
        Unspawn(*s);
    else
        Engine::Log::Errorf("Unspawn: {} was not spawned from a pool", object.name);
}

void Spawner::Unspawn(Spawnable& spawnable) {
    auto it = poolDict_.find(spawnable.poolId);
    if (it == poolDict_.end()) {
        Engine::Log::Errorf("Unspawn: no pool named {}", spawnable.poolId);
        return;
    }
    it->second->Recycle(&spawnable.gameObject());
}

void Spawner::Dispose() {
    for (auto& [id, pool] : poolDict_) pool->Dispose();
    poolDict_.clear();
    if (default_ == this) default_ = nullptr;
}

}  // namespace Oriel
