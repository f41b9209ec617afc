#pragma once
#include "engine/Component.h"
#include "engine/Log.h"

namespace Oriel {

/// Base of a controller that exists once per scene, reachable as T::Instance().
/// A second one logs an error and stays unregistered. Derived classes that
/// override Awake or OnDestroy call these first.
template <class T>
class SceneSingleton : public Engine::Component {
public:
    static T* Instance() { return instance_; }

    void Awake() override {
        if (instance_) {
            Engine::Log::Error("Only one scene singleton instance can exist.");
            return;
        }
        instance_ = static_cast<T*>(this);
    }
    void OnDestroy() override {
        if (instance_ == static_cast<T*>(this)) instance_ = nullptr;
    }

private:
    static inline T* instance_ = nullptr;
};

}  // namespace Oriel
