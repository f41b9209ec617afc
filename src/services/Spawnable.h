#pragma once
#include "engine/Component.h"

#include <string>

namespace Oriel {

/// Marks a poolable object with the id of its pool.
class Spawnable : public Engine::Component {
public:
    std::string poolId;
    /// What the authoring tools do on reset: the id becomes the object's name.
    void Reset();
};

}  // namespace Oriel
