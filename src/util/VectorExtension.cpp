/*
 * Small vector helpers: unit directions, component replacement, and conversions through the main
 * camera that give a zero vector when there is none.
 */
#include "util/VectorExtension.h"

#include "engine/Camera.h"

namespace Mintfall {

using namespace Engine;

namespace {
// Points no further apart than this count as the same, which keeps DirectionTo from dividing by
// zero or a tiny length.
constexpr float SamePointDistance = 0.00001f;
}

Vector3 VectorExtension::DirectionTo(Vector3 from, Vector3 to) {
    const Vector3 d = to - from;
    const float m = d.Magnitude();
    // From the origin to (3, 4, 0) the length is 5, giving (0.6, 0.8, 0).
    return m <= SamePointDistance ? Vector3{} : d / m;
}

Vector2 VectorExtension::DirectionTo(Vector2 from, Vector2 to) {
    const Vector2 d = to - from;
    const float m = d.Magnitude();
    return m <= SamePointDistance ? Vector2{} : d / m;
}

Vector3 VectorExtension::Flat(Vector3 v) { return {v.x, 0, v.z}; }

Vector3 VectorExtension::With(Vector3 v, std::optional<float> x, std::optional<float> y, std::optional<float> z) {
    return {x.value_or(v.x), y.value_or(v.y), z.value_or(v.z)};
}

Vector2 VectorExtension::With(Vector2 v, std::optional<float> x, std::optional<float> y) {
    return {x.value_or(v.x), y.value_or(v.y)};
}

Vector2 VectorExtension::ToScreenPoint(Vector3 world) {
    const Camera* cam = Camera::main();
    return cam ? cam->WorldToScreenPoint(world).xy() : Vector2{};
}

Vector3 VectorExtension::ToWorldPoint(Vector2 screen) {
    const Camera* cam = Camera::main();
    // The screen point is passed with a depth of 0.
    return cam ? cam->ScreenToWorldPoint({screen.x, screen.y, 0}) : Vector3{};
}

}  // namespace Mintfall
