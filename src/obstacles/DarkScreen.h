#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace Engine {
class GameObject;
}

namespace Mintfall {

/// A dark board decoration whose surface and mask are sized from two numbers
/// while a level is authored.
class DarkScreen : public Engine::Component {
public:
    /// Scale of the surface along its thin axis.
    static constexpr float Thickness = 0.38f;
    /// Local x per unit of length beyond the thickness: keeps the surface's
    /// near end in place as it grows.
    static constexpr float OffsetPerLength = 9.236f;

    Engine::Ref<Engine::GameObject> meshGO;
    Engine::Ref<Engine::GameObject> maskGO;
    /// Extent along the surface's local z.
    float width = 1;
    /// Extent along its local x.
    float length = 1;

    /// Re-sizes surface and mask from width and length; nothing unless both are set.
    void UpdateTransform();
};

}  // namespace Mintfall
