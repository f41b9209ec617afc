/*
 * Keeps the set of scenes and carries out loads and unloads that were asked for earlier. Requests
 * are queued with their frame number, and ProcessPending, called near the start of each frame,
 * builds or destroys the scenes and then completes the operations. Two scenes, the application
 * scene and the persistent one, exist from construction and cannot be unloaded.
 */
#include "engine/Scene.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

#include <malloc.h>

#include <algorithm>

namespace Engine {

void AsyncOperation::OnCompleted(std::function<void()> f) {
    if (!f) return;
    if (done_)
        f();
    else
        callbacks_.push_back(std::move(f));
}

// done_ is set first, so a callback that registers another one has it run at once instead of
// joining a list nobody walks again.
void AsyncOperation::Complete() {
    done_ = true;
    auto cbs = std::move(callbacks_);
    callbacks_.clear();
    for (auto& f : cbs) f();
}

// The order matters: Runtime's destructor walks the scenes backwards and relies on the application
// scene being first.
SceneManager::SceneManager(Runtime& rt) : rt_(rt) {
    scenes_.push_back(std::unique_ptr<Scene>(new Scene("app")));
    scenes_.back()->loaded_ = true;
    active_ = scenes_.back().get();
    scenes_.push_back(std::unique_ptr<Scene>(new Scene("DontDestroyOnLoad")));
    scenes_.back()->loaded_ = true;
    persistent_ = scenes_.back().get();
}

SceneManager::~SceneManager() = default;

void SceneManager::RegisterBuilder(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }

// An unknown name is not noticed here; ProcessPending logs it and still completes the operation,
// so completion does not prove that a scene was loaded.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    pending_.push_back({true, name, Time::frameCount(), op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    Scene* s = GetSceneByName(name);
    if (!s || s == &ApplicationScene() || s == persistent_) {
        Log::Errorf("Cannot unload scene {}: it is not a loaded scene", name);
        op->done_ = true;  // nothing to wait for; callbacks added later run at once
        return op;
    }
    // Hides the scene from GetSceneByName from now on, so a second unload request cannot pick it
    // again.
    s->unloading_ = true;
    pending_.push_back({false, name, Time::frameCount(), op});
    return op;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
    for (auto& s : scenes_)
        if (s->name_ == name && !s->unloading_) return s.get();
    return nullptr;
}

std::vector<Scene*> SceneManager::AllScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_) out.push_back(s.get());
    return out;
}

void SceneManager::ReleaseUnusedAssets() {
    for (auto& h : releaseHooks_) h();
    for (auto& sys : rt_.systems()) sys->ReleaseUnused();
    // What the last level freed lies between what lives on; its pages go back
    // to the system rather than stay counted against the game.
    malloc_trim(0);
}

void SceneManager::Build(Scene& s, const Builder& b) {
    Scene* prev = building_;
    building_ = &s;
    {
        Runtime::ConstructionScope scope(rt_);
        b(s);
    }
    // Restored after the scope has closed, so Awakes released by it still run with this scene as
    // building_. Saving the previous value lets builds nest.
    building_ = prev;
}

void SceneManager::DestroyScene(Scene& s) {
    auto roots = s.roots_;
    for (GameObject* g : roots) rt_.DestroyImmediate(g);
    if (active_ == &s) active_ = &ApplicationScene();
    // Frees the scene, so s must not be used after this.
    std::erase_if(scenes_, [&](const std::unique_ptr<Scene>& p) { return p.get() == &s; });
}

void SceneManager::ProcessPending(int frame) {
    // Only operations asked for on an earlier frame complete now.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // A request made in frame 10 is carried out in frame 11. Due entries are moved out first
        // because builders and callbacks may queue new requests.
        if (it->askedFrame < frame) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due) {
        if (p.load) {
            auto b = builders_.find(p.name);
            if (b == builders_.end()) {
                Log::Errorf("Cannot load scene {}: no such scene", p.name);
            } else {
                scenes_.push_back(std::unique_ptr<Scene>(new Scene(p.name)));
                Scene& s = *scenes_.back();
                Build(s, b->second);
                // Set once the builder has returned and its construction scope has closed.
                s.loaded_ = true;
            }
        } else {
            for (auto& s : scenes_) {
                if (s->name_ == p.name && s->unloading_) {
                    DestroyScene(*s);
                    // Needed because DestroyScene has erased from scenes_, which invalidates this
                    // loop.
                    break;
                }
            }
        }
        p.op->Complete();
    }
}

}  // namespace Engine
