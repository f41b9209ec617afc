/*
 * Carries out what must follow when a scene graph node changes. Creation, activation and new
 * components are passed to the Runtime; a new parent also updates the scene pointer and the
 * scene's list of roots. OnParentChanged reads the parent from the transform, so it has to run
 * after the link is changed.
 */
#include "engine/GameObject.h"

#include "engine/Runtime.h"

#include <algorithm>

namespace Engine {

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(*this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    return Runtime::Instance().CreateObject(name, parent, nullptr);
}

GameObject* GameObject::Create(Scene& scene, const std::string& name) {
    return Runtime::Instance().CreateObject(name, nullptr, &scene);
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    RefreshActive();
}

void GameObject::RefreshActive() {
    Transform* p = transform_.parent();
    Runtime::Instance().RefreshActiveTree(*this, p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::ComponentAdded(Component& c) { Runtime::Instance().ComponentAdded(c); }

void GameObject::OnParentChanged(bool wasActive) {
    auto& rt = Runtime::Instance();
    Transform* p = transform_.parent();
    Scene* target = p ? p->gameObject().scene_ : scene_;
    if (p) {
        rt.DetachRoot(*this);
        if (target != scene_) SetSceneRecursive(target);
    } else {
        // Becomes a root of the scene it was in.
        if (scene_) rt.AttachRoot(*this, *scene_);
    }
    bool parentActive = p ? p->gameObject().activeInHierarchy_ : true;
    // `wasActive` is the effective state before the move: an active object moved under an inactive
    // parent gives false against true, so its tree is refreshed.
    if ((activeSelf_ && parentActive) != wasActive) rt.RefreshActiveTree(*this, parentActive);
}

void GameObject::SetSceneRecursive(Scene* s) {
    scene_ = s;
    for (Transform* c : transform_.children()) c->gameObject().SetSceneRecursive(s);
}

int GameObject::RootIndex() const {
    if (!scene_) return 0;
    auto& r = scene_->roots_;
    // For an object not among the roots this is the number of roots.
    return static_cast<int>(std::find(r.begin(), r.end(), this) - r.begin());
}

void GameObject::SetRootIndex(int index) {
    if (!scene_) return;
    auto& r = scene_->roots_;
    // Removed before clamping: with 3 roots, index 5 becomes 2, the last place.
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    index = std::clamp(index, 0, static_cast<int>(r.size()));
    r.insert(r.begin() + index, this);
}

}  // namespace Engine
