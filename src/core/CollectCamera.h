#pragma once
#include "engine/Object.h"
#include "services/SceneSingleton.h"

namespace Engine {
class Camera;
}

namespace Mintfall {

/// The camera that draws the Collect layer (jail gates and the like) over the
/// board. It sits with the board camera and keeps its size in step every frame.
class CollectCamera : public Oriel::SceneSingleton<CollectCamera> {
public:
    /// The camera on this object, looked up when the scene starts.
    Engine::Ref<Engine::Camera> targetCamera;

    void Start() override;
    void LateUpdate() override;
};

}  // namespace Mintfall
