#pragma once
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Task.h"
#include "engine/Time.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

/// An engine facility that takes part in the frame (physics, input, tweens,
/// rendering, audio). Systems are called in the order they were added.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// One fixed step of `dt` scaled seconds, after the components' FixedUpdate.
    virtual void FixedStep(float dt) {}
    /// Input phase, before Update.
    virtual void PollInput() {}
    /// Tween phase, after tasks resume.
    virtual void UpdateTweens() {}
    /// After deferred destruction, before rendering.
    virtual void EndOfFrame() {}
    virtual void Render() {}
    /// Free cached data that nothing references any more.
    virtual void ReleaseUnused() {}
};

/// A builder of an authored template: creates the object (and its children
/// and components) under `parent` and returns it.
struct Prefab {
    std::string name;
    std::function<GameObject*(Transform* parent)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

/// The running engine: clock and frame loop, objects and scenes, tasks and
/// systems. One exists at a time; game code reaches it as Runtime::Instance().
class Runtime {
public:
    explicit Runtime(std::unique_ptr<Clock> clock = std::make_unique<SimulatedClock>());
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Instance();
    static bool HasInstance();

    TimeState& time() { return time_; }
    Clock& clock() { return *clock_; }
    TaskScheduler& tasks() { return tasks_; }
    SceneManager& scenes() { return *scenes_; }

    template <class T, class... A>
    T& AddSystem(A&&... args) {
        auto s = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *s;
        systems_.push_back(std::move(s));
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<EngineSystem>>& systems() const { return systems_; }

    /// One frame: fixed steps, input, Update, tasks, tweens, LateUpdate,
    /// deferred destruction, rendering.
    void Step();
    void RunFrames(int n) {
        for (int i = 0; i < n && !quitRequested_; ++i) Step();
    }
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    /// Tells every active component and the application listeners that the
    /// window gained or lost focus.
    void SetApplicationFocus(bool hasFocus);
    bool HasFocus() const { return hasFocus_; }

    // Objects --------------------------------------------------------------
    GameObject* CreateObject(const std::string& name, Transform* parent, Scene* scene);
    Ref<GameObject> Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    /// Destroys at the end of the frame, or once `delay` scaled seconds passed.
    void Destroy(GameObject* go, float delay = 0);
    void Destroy(Component* c);
    /// Destroys now; only for code that owns the object outright (tests, unloads).
    void DestroyImmediate(GameObject* go);
    void DontDestroyOnLoad(GameObject* go);
    size_t ObjectCount() const { return objects_.size(); }

    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Scene* s : scenes_->AllScenes())
            for (GameObject* r : s->roots()) r->GetComponentsInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        auto all = FindObjectsOfType<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }

    /// While a construction scope is open, components added to new objects
    /// wait for their Awake until it closes, so a template's fields and
    /// sibling components are all in place when its components wake.
    class ConstructionScope {
    public:
        explicit ConstructionScope(Runtime& rt) : rt_(rt) { ++rt_.constructionDepth_; }
        ~ConstructionScope() {
            if (--rt_.constructionDepth_ == 0) rt_.FlushPendingAwake();
        }
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;

    private:
        Runtime& rt_;
    };

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;

    void ComponentAdded(Component& c);
    void Refresh(Component& c);
    void RefreshActiveTree(GameObject& g, bool parentActive);
    void Register(Component& c);
    void Unregister(Component& c);
    void FlushPendingAwake();
    void ProcessDestroys();
    void DestroyTree(GameObject& g);
    void DeleteTree(GameObject& g);
    void RemoveComponentNow(Component& c);
    void RunLifecycleList(Component::Lifecycle list);
    void Compact(Component::Lifecycle list);
    void AttachRoot(GameObject& g, Scene& s);
    void DetachRoot(GameObject& g);

    static Runtime* instance_;
    std::unique_ptr<Clock> clock_;
    TimeState time_;
    TaskScheduler tasks_;
    std::unique_ptr<SceneManager> scenes_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> lists_[Component::LifecycleListCount];
    bool listDirty_[Component::LifecycleListCount] = {false, false, false};
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Component>> pendingAwake_;
    struct DestroyRequest {
        Ref<GameObject> go;
        Ref<Component> component;
        double atTime;
    };
    std::vector<DestroyRequest> destroyQueue_;
    std::vector<DestroyRequest> delayedDestroys_;
    int constructionDepth_ = 0;
    double accumulator_ = 0;
    double lastClock_ = 0;
    bool firstFrame_ = true;
    bool quitRequested_ = false;
    bool hasFocus_ = true;
    bool tearingDown_ = false;
};

// Shortcuts in the words game code uses.
inline Ref<GameObject> Instantiate(const Prefab& prefab, Transform* parent = nullptr) {
    return Runtime::Instance().Instantiate(prefab, parent);
}
inline void Destroy(GameObject* go, float delay = 0) {
    if (go) Runtime::Instance().Destroy(go, delay);
}
inline void Destroy(Component* c) {
    if (c) Runtime::Instance().Destroy(c);
}
inline void DontDestroyOnLoad(GameObject* go) { Runtime::Instance().DontDestroyOnLoad(go); }
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Runtime::Instance().FindObjectsOfType<T>(includeInactive);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return Runtime::Instance().FindObjectOfType<T>(includeInactive);
}

}  // namespace Engine
