#pragma once
#include "engine/Math.h"

#include <optional>

namespace Mintfall {

/// Vector shortcuts of the puzzle core.
class VectorExtension {
public:
    /// Unit vector from `from` to `to`; zero when they are within 0.00001 of each other.
    static Engine::Vector3 DirectionTo(Engine::Vector3 from, Engine::Vector3 to);
    static Engine::Vector2 DirectionTo(Engine::Vector2 from, Engine::Vector2 to);
    /// (x, 0, z).
    static Engine::Vector3 Flat(Engine::Vector3 v);
    /// `v` with each given component replaced.
    static Engine::Vector3 With(Engine::Vector3 v, std::optional<float> x = {}, std::optional<float> y = {},
                                std::optional<float> z = {});
    static Engine::Vector2 With(Engine::Vector2 v, std::optional<float> x = {}, std::optional<float> y = {});
    /// Screen point (x, y) of a world point through the main camera; zero without one.
    static Engine::Vector2 ToScreenPoint(Engine::Vector3 world);
    /// World point of the screen point (x, y, 0) through the main camera; zero without one.
    static Engine::Vector3 ToWorldPoint(Engine::Vector2 screen);
};

}  // namespace Mintfall
