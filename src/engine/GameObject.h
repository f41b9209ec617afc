/*
 * Defines the scene graph node, which owns its components and its Transform, together with the
 * templates that add and find components. AddComponent builds a component, fills in its owner,
 * type key and hook bits, stores it and then tells the Runtime. Lookups scan the component list in
 * the order of adding and recurse through the Transform's children or climb its parents. The
 * Component lookups at the end forward to the owning object.
 */
#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Engine {

class Scene;

/// A node of the scene graph: name, activation, layer, tag, one Transform and
/// its components. Owned by the runtime; everyone else holds a Ref.
class GameObject : public Object {
public:
    /// Creates an object under `parent` (in the parent's scene), or as a root
    /// of the scene currently receiving new objects.
    static GameObject* Create(const std::string& name, Transform* parent = nullptr);
    /// Creates a root object in a given scene.
    static GameObject* Create(Scene& scene, const std::string& name);

    std::string name;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    // activeSelf is the object's own switch; activeInHierarchy is the cached result that also
    // takes the ancestors into account.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    const std::string& tag() const { return tag_; }
    void SetTag(const std::string& tag) { tag_ = tag; }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }

    /// True once Destroy has been asked for, before the object is gone.
    bool IsDestroyRequested() const { return destroyRequested_; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        // The constructor of T runs before gameObject_ is set, so it cannot reach its object or
        // sibling components.
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        uint8_t hooks = 0;
        // &T::Update keeps the type void (Component::*)() unless T or a base between it and
        // Component declares its own, so a hook bit is set only for a type that really has the
        // method. The method must be accessible here and not overloaded.
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) hooks |= Component::HookUpdate;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) hooks |= Component::HookLate;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) hooks |= Component::HookFixed;
        raw->gameObject_ = this;
        raw->exactType_ = &detail::ExactTypeKey<T>;
        raw->hooks_ = hooks;
        // Stored before the Runtime is told, so GetComponent already finds it during that call.
        components_.push_back(std::move(c));
        ComponentAdded(*raw);
        return raw;
    }

    // With several matches the one added first wins.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = c->template As<T>()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        // Appends without clearing `out`, which lets GetComponentsInChildren gather a whole tree
        // into one vector.
        for (auto& c : components_)
            if (auto* t = c->template As<T>()) out.push_back(t);
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    /// Self first, then descendants depth first; inactive objects are skipped
    /// unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // Skips the whole subtree, not just this object.
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (Transform* c : transform_.children()) c->gameObject().GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    /// Self first, then ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &transform_; t; t = t->parent()) {
            const GameObject& g = t->gameObject();
            // Goes on climbing instead of stopping: an inactive object can still find a component
            // on an active ancestor.
            if (!includeInactive && !g.activeInHierarchy_) continue;
            if (T* c = g.GetComponent<T>()) return c;
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

private:
    friend class Runtime;
    friend class Transform;
    friend class Scene;
    explicit GameObject(std::string n);

    void ComponentAdded(Component& c);
    void OnParentChanged(bool wasActive);
    void RefreshActive();
    int RootIndex() const;
    void SetRootIndex(int index);
    void SetSceneRecursive(Scene* s);

    // Held by pointer, so a component keeps its address when the vector grows. Members are
    // destroyed in reverse order, so transform_ is gone before the components' destructors run.
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    int layer_ = 0;
    std::string tag_ = "Untagged";
    size_t registryIndex_ = 0;
};

// Defined here because the body needs the complete GameObject. gameObject_ is used unchecked, so
// these lookups must wait until AddComponent has set it.
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}

}  // namespace Engine
