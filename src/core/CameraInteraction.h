#pragma once
#include "engine/Component.h"
#include "engine/Event.h"

#include <memory>

namespace Engine {
struct Mesh;
class WorldRenderer;
}  // namespace Engine

namespace Mintfall {

/// Tells when its object's renderer comes into the view of some camera and
/// when it has left the view of every camera. Checked after LateUpdate each
/// frame from a bounding circle of the renderer against each enabled camera
/// that draws the object's layer. Nothing is raised while the component is
/// disabled; changes made meanwhile are taken over silently when it is
/// enabled again.
class CameraInteraction : public Engine::Component {
public:
    Engine::Event<> onBecameVisible;
    Engine::Event<> onBecameInvisible;

    /// The last state seen: in some camera's view.
    bool isVisible() const { return visible_; }

    void OnEnable() override;
    void LateUpdate() override;

private:
    bool ComputeVisible();
    float LocalRadius(const Engine::WorldRenderer& renderer);

    bool visible_ = false;
    bool wasEnabled_ = false;
    // A mesh's extent is measured once per mesh.
    std::weak_ptr<const Engine::Mesh> measuredMesh_;
    float meshRadius_ = 0;
};

}  // namespace Mintfall
