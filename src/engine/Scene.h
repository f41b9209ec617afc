#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class GameObject;
class Runtime;

/// A named set of root objects. The application scene lives for the process;
/// other scenes are built by registered builders and loaded additively.
class Scene {
public:
    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    const std::vector<GameObject*>& roots() const { return roots_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

private:
    friend class SceneManager;
    friend class Runtime;
    friend class GameObject;
    friend class Transform;
    explicit Scene(std::string n) : name_(std::move(n)) {}
    std::string name_;
    bool loaded_ = false;
    bool unloading_ = false;
    std::vector<GameObject*> roots_;
};

/// Progress of a scene load or unload; completes on a later frame.
class AsyncOperation {
public:
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : 0.0f; }
    /// Called once when the operation completes (at once if it already has).
    void OnCompleted(std::function<void()> f);

private:
    friend class SceneManager;
    void Complete();
    bool done_ = false;
    std::vector<std::function<void()>> callbacks_;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    explicit SceneManager(Runtime& rt);
    ~SceneManager();

    /// Makes a scene name loadable; the builder creates its objects.
    void RegisterBuilder(const std::string& name, Builder builder);
    bool HasBuilder(const std::string& name) const { return builders_.count(name) > 0; }

    /// Loads a scene additively on the next frame. An unknown name is logged
    /// and its operation completes with nothing loaded.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    /// Unloads a loaded scene next frame; its objects are destroyed except
    /// those marked to survive unloads (they were moved out already).
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

    Scene* GetSceneByName(const std::string& name) const;
    Scene& ApplicationScene() { return *scenes_.front(); }
    /// Home of objects marked to survive scene unloads.
    Scene& PersistentScene() { return *persistent_; }
    Scene* GetActiveScene() const { return active_; }
    void SetActiveScene(Scene* s) { active_ = s; }
    /// Where objects created without a parent go: the scene being built, or the active scene.
    Scene& CreationScene() { return building_ ? *building_ : *active_; }
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    std::vector<Scene*> AllScenes() const;

    /// Asks every cache (textures, sounds, art) to free what nothing references.
    void ReleaseUnusedAssets();
    /// Caches register here to take part in ReleaseUnusedAssets.
    void AddReleaseHook(std::function<void()> hook) { releaseHooks_.push_back(std::move(hook)); }

    /// Runs the operations asked for on earlier frames (called by the frame loop).
    void ProcessPending(int frame);

private:
    struct Pending {
        bool load;
        std::string name;
        int askedFrame;
        std::shared_ptr<AsyncOperation> op;
    };
    void Build(Scene& s, const Builder& b);
    void DestroyScene(Scene& s);

    Runtime& rt_;
    std::map<std::string, Builder> builders_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* persistent_ = nullptr;
    Scene* active_ = nullptr;
    Scene* building_ = nullptr;
    std::vector<Pending> pending_;
    std::vector<std::function<void()>> releaseHooks_;
};

}  // namespace Engine
