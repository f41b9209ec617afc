#pragma once
#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/Mesh.h"

#include <memory>

namespace Mintfall {

/// Flat pictures as meshes, for board parts that tutorials lift by their mesh
/// renderers (cage, grass).
class FlatMesh {
public:
    /// A rectangle of `size` in the local xy plane, centred on the origin,
    /// showing `image` upright to a camera looking along +z.
    static std::shared_ptr<Engine::Mesh> Quad(Engine::Vector2 size, std::shared_ptr<const Engine::Image> image);
};

}  // namespace Mintfall
