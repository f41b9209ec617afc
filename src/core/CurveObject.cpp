/*
 * Flies an object along a quadratic curve to a target, in screen coordinates. The four Generate
 * methods differ only in the Kind they hand to Fly, which picks a control point once and starts a
 * tween. Each tween step looks up the target's position again and places the object on the curve.
 * The control point is laid out from the centre of the view, whatever the start position is.
 */
#include "core/CurveObject.h"

#include "core/CameraController.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Screen.h"
#include "engine/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "util/VectorExtension.h"

#include <algorithm>

namespace Mintfall {

using namespace Engine;

namespace {

// Top flights use these fixed ranges instead of the component's own offset and height fields.
constexpr float TopOffsetMin = 0.1f, TopOffsetMax = 0.9f;
constexpr float TopHeightMin = 150, TopHeightMax = 550;

const Camera* BoardCamera() {
    auto* controller = CameraController::Instance();
    const Camera* cam = controller ? controller->Camera() : nullptr;
    return cam ? cam : Camera::main();
}

}  // namespace

// The weights add up to 1: at t = 0.5 they are 0.25, 0.5 and 0.25. The curve starts at p0 and ends
// at p2, while p1 only pulls it aside.
Vector3 CurveObject::CalculateCurve(float t, Vector3 p0, Vector3 p1, Vector3 p2) {
    const float u = 1 - t;
    return p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t);
}

Vector3 CurveObject::OriginPosition() {
    if (const Camera* cam = BoardCamera()) return cam->ViewportToScreenPoint({0.5f, 0.5f, 0});
    return {Screen::width() * 0.5f, Screen::height() * 0.5f, 0};
}

// A target with a RectTransform has its position used as it is; others are projected through the
// board camera. forceAsWorldObject projects the former too. With no camera the world position
// comes back unchanged.
Vector3 CurveObject::TargetPosition(const Transform& target, bool forceAsWorldObject) {
    const Vector3 p = target.position();
    if (!forceAsWorldObject && target.gameObject().GetComponent<Engine::UI::RectTransform>()) return p;
    const Camera* cam = BoardCamera();
    return cam ? cam->WorldToScreenPoint(p) : p;
}

// offset is a fraction of the distance and height a length in the units of the points. With dir
// (0, 1, 0), Forward (0, 0, 1), dist 100, offset 0.5 and height 20, Right gives from + (20, 50, 0)
// and Left from + (-20, 50, 0).
Vector3 CurveObject::SideControlPoint(Vector3 from, Vector3 to, float offset, float height, Side side) {
    const float dist = Vector3::Distance(to, from);
    const Vector3 dir = VectorExtension::DirectionTo(from, to);
    const Vector3 right = Vector3::Cross(dir, Vector3::Forward());
    const Vector3 normal = side == Side::Right ? right : -right;
    return from + dir * dist * offset + normal * height;
}

// Minimums are clamped first because the maximums are compared with them: -1 to -0.5 becomes 0 to
// 0.
void CurveObject::OnValidate() {
    offsetMin = std::max(offsetMin, 0.0f);
    heightMin = std::max(heightMin, 0.0f);
    offsetMax = std::max(offsetMax, offsetMin);
    heightMax = std::max(heightMax, heightMin);
}

void CurveObject::GenerateCurveMiddle(Transform* movingObject, Vector3 startPosition, Transform* target,
                                      float moveDuration, bool forceAsWorldObject, std::function<void()> onComplete) {
    Fly(Kind::Middle, movingObject, startPosition, target, moveDuration, forceAsWorldObject, std::move(onComplete));
}

void CurveObject::GenerateCurveLeft(Transform* movingObject, Vector3 startPosition, Transform* target,
                                    float moveDuration, bool forceAsWorldObject, std::function<void()> onComplete) {
    Fly(Kind::Left, movingObject, startPosition, target, moveDuration, forceAsWorldObject, std::move(onComplete));
}

void CurveObject::GenerateCurveRight(Transform* movingObject, Vector3 startPosition, Transform* target,
                                     float moveDuration, bool forceAsWorldObject, std::function<void()> onComplete) {
    Fly(Kind::Right, movingObject, startPosition, target, moveDuration, forceAsWorldObject, std::move(onComplete));
}

void CurveObject::GenerateLongCurveTop(Transform* movingObject, Vector3 startPosition, Transform* target,
                                       float moveDuration, bool forceAsWorldObject, std::function<void()> onComplete) {
    Fly(Kind::Top, movingObject, startPosition, target, moveDuration, forceAsWorldObject, std::move(onComplete));
}

// Without a movingObject the call ends and onComplete is not run; without a target it runs at
// once, before Fly returns.
void CurveObject::Fly(Kind kind, Transform* movingObject, Vector3 startPosition, Transform* target,
                      float moveDuration, bool forceAsWorldObject, std::function<void()> onComplete) {
    if (!movingObject) {
        Log::Warning("CurveObject: nothing to fly");
        return;
    }
    if (!target) {
        // Nowhere to go: land where it started, and let the caller carry on.
        Log::Warning("CurveObject: flight without a target");
        movingObject->SetPosition(startPosition);
        if (onComplete) onComplete();
        return;
    }

    const Vector3 origin = OriginPosition();
    const Vector3 startTarget = TargetPosition(*target, forceAsWorldObject);
    Vector3 p1;
    if (kind == Kind::Top) {
        const float offset = Random::Range(TopOffsetMin, TopOffsetMax);
        const float height = Random::Range(TopHeightMin, TopHeightMax);
        const float dist = Vector3::Distance(startTarget, origin);
        // The lift is along world up, not across the path as in SideControlPoint, so the curve
        // bends upwards whichever way the target lies.
        p1 = origin + VectorExtension::DirectionTo(origin, startTarget) * dist * offset + Vector3::Up() * height;
    } else {
        const float offset = Random::Range(offsetMin, offsetMax);
        const float height = Random::Range(heightMin, heightMax);
        Side side = kind == Kind::Left ? Side::Left : Side::Right;
        // Middle is not a straight flight: it bows to a side drawn at random.
        if (kind == Kind::Middle) side = Random::Range(0, 2) == 0 ? Side::Left : Side::Right;
        p1 = SideControlPoint(origin, startTarget, offset, height, side);
    }

    // Only handles and values are captured: the flight outlives neither the
    // moving object (the tween's target) nor depends on this component.
    Ref<GameObject> moving(&movingObject->gameObject());
    Ref<GameObject> goal(&target->gameObject());
    auto step = [moving, goal, startPosition, p1, startTarget, forceAsWorldObject](float s) {
        if (!moving) return;
        // A moving target is followed, though p1 stays as first computed. Once the target is gone
        // the flight heads for where it was at the start.
        const Vector3 end = goal ? TargetPosition(goal->transform(), forceAsWorldObject) : startTarget;
        moving->transform().SetPosition(CalculateCurve(s, startPosition, p1, end));
    };
    // InQuad squares the progress: at half the duration s is 0.25, so the object sets off slowly
    // and arrives at its fastest.
    Tween tween = Tweens::Value(0, 1, moveDuration, std::move(step)).SetEase(Ease::InQuad).SetTarget(movingObject);
    if (onComplete) tween.OnComplete(std::move(onComplete));
}

}  // namespace Mintfall
