#pragma once
#include "engine/Object.h"
#include "engine/Task.h"

#include <type_traits>
#include <vector>

namespace Engine {

class GameObject;
class Transform;
class Runtime;

namespace detail {
/// One address per component class, so a component's exact class is known without RTTI.
template <class T>
inline constexpr char ExactTypeKey = 0;
}  // namespace detail

/// Base of all behaviour attached to a GameObject. The runtime calls the
/// lifecycle hooks: Awake once when the object is first active, OnEnable and
/// OnDisable as the component becomes active and enabled or stops being so,
/// Start before its first Update, Update/LateUpdate/FixedUpdate every frame or
/// fixed step while active and enabled (only for classes that define them),
/// OnDestroy once when it is destroyed after having been awoken.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    /// Awoken, enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const { return running_; }

    /// This component as a T, or null. Layout and picking ask this per
    /// element per frame: a final class can only be exactly itself, so one
    /// compare settles it without a dynamic_cast.
    template <class T>
    T* As() {
        if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>)
            return exactType_ == &detail::ExactTypeKey<std::remove_cv_t<T>> ? static_cast<T*>(this) : nullptr;
        else
            return dynamic_cast<T*>(this);
    }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    /// Starts a task owned by this component: it runs at once up to its first
    /// wait, and is stopped when the component is destroyed or its object is
    /// deactivated. Refused (with a warning) when the object is inactive.
    TaskHandle StartTask(Task task);
    /// Stops every task this component owns.
    void StopAllTasks();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool hasFocus) {}

private:
    friend class GameObject;
    friend class Runtime;
    enum Hook : uint8_t { HookUpdate = 1, HookLate = 2, HookFixed = 4 };
    /// The runtime's per-frame lists a component can be on.
    enum Lifecycle : int { UpdateList, LateUpdateList, FixedUpdateList, LifecycleListCount };

    GameObject* gameObject_ = nullptr;
    const void* exactType_ = nullptr;  // set by AddComponent
    uint8_t hooks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool running_ = false;  // between OnEnable and OnDisable
    bool started_ = false;
    bool startQueued_ = false;
    bool awakePending_ = false;  // added inside a construction scope
    bool destroyRequested_ = false;
    int slots_[LifecycleListCount] = {-1, -1, -1};  // positions in the runtime's per-frame lists
    std::vector<TaskHandle> tasks_;
};

}  // namespace Engine
