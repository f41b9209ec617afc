/*
 * Drives the frame loop and owns the objects, their component lifecycle and their destruction.
 * Step turns clock time into scaled time, completes due scene work, then runs fixed steps, input,
 * Start, Update, tasks, tweens, LateUpdate, queued destroys and rendering in that order. Refresh
 * turns a component's flags into Awake, OnEnable or OnDisable calls and puts running components
 * into the lists that RunLifecycleList walks. Handlers may add or remove things in the middle of a
 * pass, so list entries are nulled and compacted later, and queues are moved out before they are
 * walked.
 */
#include "engine/Runtime.h"

#include "engine/AppEvents.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cassert>

namespace Engine {

Runtime* Runtime::instance_ = nullptr;

Runtime::Runtime(std::unique_ptr<Clock> clock) : clock_(std::move(clock)) {
    assert(!instance_ && "one runtime at a time");
    instance_ = this;
    scenes_ = std::make_unique<SceneManager>(*this);
    lastClock_ = clock_->Now();
}

Runtime::~Runtime() {
    // From here Refresh returns at once, so nothing can wake or be enabled any more. Components
    // that had woken still get OnDestroy, but no OnDisable.
    tearingDown_ = true;
    tasks_.StopAll();
    // Scenes go in reverse order so the application scene outlives the others.
    for (Scene* s : [&] {
             auto v = scenes_->AllScenes();
             std::reverse(v.begin(), v.end());
             return v;
         }()) {
        // Copied because DestroyImmediate takes each root out of the list being walked.
        auto roots = s->roots();
        for (GameObject* g : roots) DestroyImmediate(g);
    }
    // Systems go after the objects, so OnDestroy handlers can still reach them, and instance_ is
    // cleared last for the same reason.
    systems_.clear();
    scenes_.reset();
    instance_ = nullptr;
}

Runtime& Runtime::Instance() {
    assert(instance_ && "no runtime");
    return *instance_;
}

bool Runtime::HasInstance() { return instance_ != nullptr; }

// --- frame ------------------------------------------------------------------

void Runtime::Step() {
    double now = clock_->Now();
    float unscaled;
    if (clock_->IsSimulated())
        unscaled = 1.0f / 60.0f;
    else
        unscaled = firstFrame_ ? 0.0f : static_cast<float>(now - lastClock_);
    firstFrame_ = false;
    lastClock_ = now;
    double frameStart = now;

    time_.unscaledDeltaTime = unscaled;
    // A hidden window is not part of a recording, so simulated runs (replays
    // and the runs that record them) play on through it.
    unsigned held = time_.pauseReasons;
    if (clock_->IsSimulated()) held &= ~static_cast<unsigned>(Time::PauseReason::WindowHidden);
    // The cap is applied before the scale: with a maximum of 0.1 and a scale of 0.5, a two second
    // stall advances the game by 0.05. A held pause gives 0, which also stops the fixed steps
    // below, while unscaledTime keeps counting.
    time_.deltaTime = held ? 0.0f : std::min(unscaled, time_.maximumDeltaTime) * time_.timeScale;
    time_.unscaledTime += unscaled;
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    scenes_->ProcessPending(time_.frameCount);

    // Systems are walked by index: one may be added during a phase (the first
    // physics body made from a tween callback), which would invalidate iterators.
    accumulator_ += time_.deltaTime;
    // Whatever is left over carries into later frames: with a fixed step of 0.02, an accumulator
    // of 0.05 runs two steps and keeps 0.01. A short frame may run none.
    while (accumulator_ >= time_.fixedDeltaTime) {
        accumulator_ -= time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        time_.inFixedStep = true;
        RunLifecycleList(Component::FixedUpdateList);
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(time_.fixedDeltaTime);
        time_.inFixedStep = false;
    }

    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->PollInput();

    // Start runs right before a component's first Update.
    auto starts = std::move(startQueue_);
    startQueue_.clear();
    for (auto& r : starts) {
        Component* c = r.get();
        if (!c) continue;
        // Cleared before the checks, so a component disabled ahead of its Start can be queued
        // again by Refresh when it is next enabled. Components enabled by a Start here land in the
        // emptied startQueue_ and wait for the next frame.
        c->startQueued_ = false;
        if (c->running_ && !c->started_) {
            c->started_ = true;
            c->Start();
        }
    }
    RunLifecycleList(Component::UpdateList);
    tasks_.Resume();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->UpdateTweens();
    RunLifecycleList(Component::LateUpdateList);

    ProcessDestroys();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->EndOfFrame();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();

    clock_->EndFrame();
    // The deadline counts from the start of the frame, so time already spent is included: at a
    // target of 50, a frame that took 5 ms waits about 15 ms more.
    if (!clock_->IsSimulated() && time_.targetFrameRate > 0)
        clock_->WaitUntil(frameStart + 1.0 / time_.targetFrameRate);
}

// Walks by index because hooks may register components, which can reallocate the vector. Entries
// nulled during the pass are skipped, and so are components whose Start has not run, so
// FixedUpdate cannot come before Start.
void Runtime::RunLifecycleList(Component::Lifecycle list) {
    auto& v = lists_[list];
    size_t n = v.size();  // components enabled during the pass start next frame
    for (size_t i = 0; i < n; ++i) {
        Component* c = v[i];
        if (!c || !c->running_ || !c->started_) continue;
        switch (list) {
            case Component::UpdateList: c->Update(); break;
            case Component::LateUpdateList: c->LateUpdate(); break;
            default: c->FixedUpdate(); break;
        }
    }
    Compact(list);
}

// Closes the gaps left by Unregister while keeping the order, and rewrites each moved component's
// slot: [A, null, B] becomes [A, B] and B's slot goes from 2 to 1. Must not run during a walk of
// the same list, since entries change index.
void Runtime::Compact(Component::Lifecycle list) {
    if (!listDirty_[list]) return;
    auto& v = lists_[list];
    size_t w = 0;
    for (size_t r = 0; r < v.size(); ++r) {
        if (!v[r]) continue;
        v[r]->slots_[list] = static_cast<int>(w);
        v[w++] = v[r];
    }
    v.resize(w);
    listDirty_[list] = false;
}

void Runtime::SetApplicationFocus(bool hasFocus) {
    hasFocus_ = hasFocus;
    // Gathered before any handler runs, because a handler may change the hierarchy. Each entry is
    // checked again when its turn comes.
    std::vector<Ref<Component>> all;
    for (Scene* s : scenes_->AllScenes())
        for (GameObject* r : s->roots())
            for (Component* c : r->GetComponentsInChildren<Component>(false)) all.emplace_back(c);
    for (auto& r : all)
        if (Component* c = r.get(); c && c->running_) c->OnApplicationFocus(hasFocus);
    AppEvents::FocusChanged().Invoke(hasFocus);
}

// --- objects ----------------------------------------------------------------

GameObject* Runtime::CreateObject(const std::string& name, Transform* parent, Scene* scene) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(name));
    GameObject* g = owned.get();
    // Must stay equal to the object's position in objects_; DeleteTree uses it to remove the
    // object without a search.
    g->registryIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (parent) {
        g->scene_ = parent->gameObject().scene_;
        g->transform_.parent_ = parent;
        parent->children_.push_back(&g->transform_);
        g->activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    } else {
        AttachRoot(*g, scene ? *scene : scenes_->CreationScene());
    }
    return g;
}

void Runtime::AttachRoot(GameObject& g, Scene& s) {
    g.SetSceneRecursive(&s);
    auto& r = s.roots_;
    if (std::find(r.begin(), r.end(), &g) == r.end()) r.push_back(&g);
}

// Leaves g.scene_ as it was; a caller that keeps the object has to attach it elsewhere.
void Runtime::DetachRoot(GameObject& g) {
    if (!g.scene_) return;
    auto& r = g.scene_->roots_;
    r.erase(std::remove(r.begin(), r.end(), &g), r.end());
}

Ref<GameObject> Runtime::Instantiate(const Prefab& prefab, Transform* parent) {
    if (!prefab.build) {
        Log::Errorf("Cannot instantiate template {}: it has no builder", prefab.name);
        return {};
    }
    // The scope closes after the builder has returned, so the Awakes run before the caller
    // receives the object. Inside another open scope they wait for the outermost one.
    ConstructionScope scope(*this);
    return Ref<GameObject>(prefab.build(parent));
}

void Runtime::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // The whole hierarchy moves with its root, even when a child was passed in.
    GameObject* root = &go->transform_.root()->gameObject();
    DetachRoot(*root);
    AttachRoot(*root, scenes_->PersistentScene());
}

void Runtime::Destroy(GameObject* go, float delay) {
    if (!go || go->destroyRequested_) return;
    // A delayed request leaves destroyRequested_ unset, so an earlier Destroy still works. The
    // delay runs on scaled time and stands still during a pause.
    if (delay > 0) {
        delayedDestroys_.push_back({Ref<GameObject>(go), {}, time_.time + delay});
        return;
    }
    go->destroyRequested_ = true;
    destroyQueue_.push_back({Ref<GameObject>(go), {}, 0});
}

void Runtime::Destroy(Component* c) {
    if (!c || c->destroyRequested_) return;
    c->destroyRequested_ = true;
    destroyQueue_.push_back({{}, Ref<Component>(c), 0});
}

void Runtime::ProcessDestroys() {
    // An expired request joins destroyQueue_ and is carried out by the loop below in this same
    // call.
    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
        if (time_.time >= it->atTime) {
            if (GameObject* g = it->go.get()) Destroy(g, 0);
            it = delayedDestroys_.erase(it);
        } else {
            ++it;
        }
    }
    // OnDestroy handlers may destroy more; keep going until the queue is empty.
    while (!destroyQueue_.empty()) {
        auto batch = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& d : batch) {
            // Both Refs may be empty by now, for instance when a parent earlier in the batch took
            // this object with it.
            if (GameObject* g = d.go.get())
                DestroyImmediate(g);
            else if (Component* c = d.component.get())
                RemoveComponentNow(*c);
        }
    }
}

// Works in strict order over the whole subtree: disable, OnDestroy, unlink from the parent or
// scene, then free. Every OnDestroy therefore runs while the subtree's objects still exist.
void Runtime::DestroyImmediate(GameObject* go) {
    if (!go) return;
    go->destroyRequested_ = true;
    if (go->activeInHierarchy_) {
        // Everything below goes dark first, then learns it is being destroyed.
        go->activeSelf_ = false;
        RefreshActiveTree(*go, go->transform_.parent() ? go->transform_.parent()->gameObject().activeInHierarchy_ : true);
    }
    DestroyTree(*go);
    if (go->transform_.parent())
        go->transform_.DetachFromParent();
    else
        DetachRoot(*go);
    DeleteTree(*go);
}

void Runtime::DestroyTree(GameObject& g) {
    g.destroyRequested_ = true;
    for (auto& c : g.components_) {
        c->destroyRequested_ = true;
        c->StopAllTasks();
        // Components that never woke get no OnDestroy. Clearing the flag first keeps the call from
        // being repeated.
        if (c->awoken_) {
            c->awoken_ = false;
            c->OnDestroy();
        }
    }
    auto kids = g.transform_.children();
    for (Transform* t : kids) DestroyTree(t->gameObject());
}

void Runtime::DeleteTree(GameObject& g) {
    auto kids = g.transform_.children_;
    for (Transform* t : kids) DeleteTree(t->gameObject());
    g.transform_.children_.clear();
    for (auto& c : g.components_) Unregister(*c);
    // Read only after the children are gone, because their removal may have moved this object to
    // another index.
    size_t idx = g.registryIndex_;
    std::unique_ptr<GameObject> owned = std::move(objects_[idx]);
    // The last object fills the hole, so removal takes constant time but does not keep the order:
    // removing index 1 of 5 puts the object from index 4 there.
    if (idx + 1 != objects_.size()) {
        objects_[idx] = std::move(objects_.back());
        objects_[idx]->registryIndex_ = idx;
    }
    objects_.pop_back();
    owned.reset();
}

void Runtime::RemoveComponentNow(Component& c) {
    GameObject& g = c.gameObject();
    if (c.running_) {
        c.running_ = false;
        Unregister(c);
        c.OnDisable();
    }
    c.StopAllTasks();
    if (c.awoken_) {
        c.awoken_ = false;
        c.OnDestroy();
    }
    Unregister(c);
    auto& v = g.components_;
    // Looked up only now, since the handlers above may have changed the component list. Erasing
    // the entry frees c.
    auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == &c; });
    if (it != v.end()) v.erase(it);
}

// --- lifecycle --------------------------------------------------------------

void Runtime::ComponentAdded(Component& c) {
    if (constructionDepth_ > 0) {
        c.awakePending_ = true;
        pendingAwake_.emplace_back(&c);
        return;
    }
    Refresh(c);
}

void Runtime::FlushPendingAwake() {
    while (!pendingAwake_.empty()) {
        auto batch = std::move(pendingAwake_);
        pendingAwake_.clear();
        // All flags are cleared before the first Refresh, so an Awake that affects a sibling finds
        // it ready to wake too.
        for (auto& r : batch)
            if (Component* c = r.get()) c->awakePending_ = false;
        for (auto& r : batch)
            if (Component* c = r.get()) Refresh(*c);
    }
}

// Safe to call repeatedly, as it acts only on a difference between the wanted and the current
// state. Awake needs an active object but not an enabled component, and happens once.
void Runtime::Refresh(Component& c) {
    if (c.awakePending_ || tearingDown_) return;
    GameObject& g = c.gameObject();
    if (!c.awoken_ && g.activeInHierarchy_ && !g.destroyRequested_) {
        c.awoken_ = true;
        c.Awake();
    }
    // Worked out after Awake, which may have changed the enabled or active state.
    bool want = c.awoken_ && g.activeInHierarchy_ && c.enabled_ && !g.destroyRequested_ && !c.destroyRequested_;
    if (want && !c.running_) {
        // Set before OnEnable, so a nested Refresh from the handler does not enable the component
        // twice.
        c.running_ = true;
        Register(c);
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.emplace_back(&c);
        }
        c.OnEnable();
    } else if (!want && c.running_) {
        c.running_ = false;
        Unregister(c);
        c.OnDisable();
    }
}

void Runtime::RefreshActiveTree(GameObject& g, bool parentActive) {
    bool now = g.activeSelf_ && parentActive;
    // An unchanged state means everything below is already right, so the walk stops here.
    if (now == g.activeInHierarchy_) return;
    g.activeInHierarchy_ = now;
    // Copies guard against handlers that add components or children.
    std::vector<Ref<Component>> comps;
    for (auto& c : g.components_) comps.emplace_back(c.get());
    for (auto& r : comps) {
        Component* c = r.get();
        if (!c) continue;
        // Deactivating the object stops its components' tasks; Refresh on its own, as for a
        // disabled component, does not.
        if (!now) c->StopAllTasks();
        Refresh(*c);
    }
    std::vector<Ref<GameObject>> kids;
    for (Transform* t : g.transform_.children()) kids.emplace_back(&t->gameObject());
    for (auto& k : kids)
        if (GameObject* child = k.get(); child && child->transform_.parent() == &g.transform_)
            RefreshActiveTree(*child, g.activeInHierarchy_);
}

// A slot of -1 means not listed, so a component is added once to each list whose hook bit it has.
void Runtime::Register(Component& c) {
    for (int l = 0; l < Component::LifecycleListCount; ++l) {
        uint8_t bit = l == Component::UpdateList       ? Component::HookUpdate
                      : l == Component::LateUpdateList ? Component::HookLate
                                                       : Component::HookFixed;
        if (!(c.hooks_ & bit) || c.slots_[l] >= 0) continue;
        c.slots_[l] = static_cast<int>(lists_[l].size());
        lists_[l].push_back(&c);
    }
}

// Nulls the entry instead of erasing it, which keeps the indexes steady for a pass in progress. A
// repeated call finds no slots and does nothing.
void Runtime::Unregister(Component& c) {
    for (int l = 0; l < Component::LifecycleListCount; ++l) {
        int s = c.slots_[l];
        if (s < 0) continue;
        lists_[l][static_cast<size_t>(s)] = nullptr;
        c.slots_[l] = -1;
        listDirty_[l] = true;
    }
}

namespace {
// After the services, which hold their own subscriptions to it.
const ProcessState::Registration runtimeRegistration{"AppEvents", ProcessState::Stage::Engine,
                                              [] { AppEvents::FocusChanged().Clear(); },
                                              [] { return nlohmann::json{{"focusListeners", AppEvents::FocusChanged().Count()}}; }};
}  // namespace

}  // namespace Engine
