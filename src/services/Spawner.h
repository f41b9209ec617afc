#pragma once
#include "engine/Math.h"
#include "engine/Runtime.h"
#include "services/Pool.h"
#include "services/Spawnable.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Oriel {

/// A poolable template: how to build the object and the id of its pool. The
/// id defaults to the template's name, as a freshly authored Spawnable would.
struct SpawnableTemplate {
    Engine::Prefab prefab;
    std::string poolId;
    static SpawnableTemplate Of(Engine::Prefab p) {
        std::string id = p.name;
        return {std::move(p), std::move(id)};
    }
};

/// Pools of scene objects by pool id, spawned under a parent and recycled.
class Spawner {
public:
    explicit Spawner(Engine::Transform* root) : root_(root) {}
    ~Spawner();

    static Spawner* Default() { return default_; }
    Spawner& SetAsDefault();
    /// Adds a pool for the template; throws when its id is empty, keeps the
    /// existing pool when the id is taken.
    Spawner& AddPool(const SpawnableTemplate& spawnable);
    Spawner& AddSpawnListener(std::function<void(Engine::GameObject*)> listener);

    /// An object from the pool, parented (world placement kept) and placed;
    /// nullptr when no pool has the id.
    Engine::GameObject* Spawn(const std::string& id, Engine::Vector3 position, Engine::Quaternion rotation,
                              Engine::Transform* parent);
    Engine::GameObject* Spawn(const std::string& id, Engine::Vector3 position, Engine::Quaternion rotation) {
        return Spawn(id, position, rotation, root_.get());
    }
    Engine::GameObject* Spawn(const std::string& id, Engine::Transform* parent) {
        return Spawn(id, {}, Engine::Quaternion::Identity(), parent);
    }
    Engine::GameObject* Spawn(const std::string& id) { return Spawn(id, {}, Engine::Quaternion::Identity(), root_.get()); }
    template <class T, class... A>
    T* Spawn(const std::string& id, A&&... args) {
        Engine::GameObject* go = Spawn(id, std::forward<A>(args)...);
        return go ? go->GetComponent<T>() : nullptr;
    }

    void Unspawn(Engine::GameObject& object);
    void Unspawn(Spawnable& spawnable);
    void Dispose();

    bool HasPool(const std::string& id) const { return poolDict_.count(id) > 0; }
    Engine::Transform* root() const { return root_.get(); }

private:
    // Binned objects wait across frames and can go with the scene they were
    // left in: the pool holds handles, and a spent one is passed over.
    using ObjectPool = Pool<Engine::Ref<Engine::GameObject>>;
    static inline Spawner* default_ = nullptr;
    std::map<std::string, std::unique_ptr<ObjectPool>> poolDict_;
    Engine::Ref<Engine::Transform> root_;
    std::function<void(Engine::GameObject*)> onSpawn_;
};

}  // namespace Oriel
