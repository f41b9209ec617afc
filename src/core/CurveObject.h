#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

#include <functional>

namespace Engine {
class Transform;
}

namespace Mintfall {

/// Flies an object (an icon on the screen) from a start point to a target
/// along a quadratic Bézier curve whose control point is drawn at random, so
/// icons sent together fan out. Everything is in screen coordinates: a world
/// target is seen through the board camera, and a target that moves is
/// followed. The control point is measured from the middle of the screen,
/// not from the start point.
class CurveObject : public Engine::Component {
public:
    /// Fraction of the way from the screen middle towards the target at which the control point sits.
    float offsetMin = 0.3f;
    float offsetMax = 0.5f;
    /// Sideways distance of the control point, screen units.
    float heightMin = 10;
    float heightMax = 25;

    /// Control point on a random side of the line (equal chances).
    void GenerateCurveMiddle(Engine::Transform* movingObject, Engine::Vector3 startPosition, Engine::Transform* target,
                             float moveDuration, bool forceAsWorldObject, std::function<void()> onComplete = {});
    void GenerateCurveLeft(Engine::Transform* movingObject, Engine::Vector3 startPosition, Engine::Transform* target,
                           float moveDuration, bool forceAsWorldObject, std::function<void()> onComplete = {});
    void GenerateCurveRight(Engine::Transform* movingObject, Engine::Vector3 startPosition, Engine::Transform* target,
                            float moveDuration, bool forceAsWorldObject, std::function<void()> onComplete = {});
    /// Control point far above the line (fixed ranges, not the fields).
    void GenerateLongCurveTop(Engine::Transform* movingObject, Engine::Vector3 startPosition, Engine::Transform* target,
                              float moveDuration, bool forceAsWorldObject, std::function<void()> onComplete = {});

    /// (1 − t)² p0 + 2 (1 − t) t p1 + t² p2.
    static Engine::Vector3 CalculateCurve(float t, Engine::Vector3 p0, Engine::Vector3 p1, Engine::Vector3 p2);
    /// Screen point of the middle of the board camera's view.
    static Engine::Vector3 OriginPosition();
    /// Where a target is on the screen: a world object (no rect transform, or
    /// forced) through the board camera, a screen element as it stands.
    static Engine::Vector3 TargetPosition(const Engine::Transform& target, bool forceAsWorldObject);

    enum class Side { Left, Right };
    /// The control point of a side flight from `from` towards `to`: `offset`
    /// of the way along, `height` out to the given side (the right of a
    /// flight going up the screen is screen right). `from` == `to` gives `from`.
    static Engine::Vector3 SideControlPoint(Engine::Vector3 from, Engine::Vector3 to, float offset, float height,
                                            Side side);

    /// Keeps the ranges usable after an edit: no negative minimum, no maximum below its minimum.
    void OnValidate();
    void Awake() override { OnValidate(); }

private:
    enum class Kind { Middle, Left, Right, Top };
    void Fly(Kind kind, Engine::Transform* movingObject, Engine::Vector3 startPosition, Engine::Transform* target,
             float moveDuration, bool forceAsWorldObject, std::function<void()> onComplete);
};

}  // namespace Mintfall
