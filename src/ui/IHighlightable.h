#pragma once
#include <vector>

namespace Engine {
class GameObject;
}

namespace Mintfall {

/// An obstacle that names the objects a tutorial lifts above its dimmer.
class IHighlightable {
public:
    virtual ~IHighlightable() = default;
    /// The objects to raise onto the highlight layer, in drawing order.
    virtual std::vector<Engine::GameObject*> GetHighlightableObjects() = 0;
};

}  // namespace Mintfall
