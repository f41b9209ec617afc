#pragma once
#include "engine/Image.h"
#include "engine/Math.h"

#include <memory>
#include <string>

namespace Engine {

/// How a mesh is painted: `color` multiplies every vertex colour, and
/// `mainTexture`, when set, replaces the image of the mesh's textured parts.
struct Material {
    std::string name;
    Color color = Color::White();
    std::shared_ptr<const Image> mainTexture;
};

}  // namespace Engine
