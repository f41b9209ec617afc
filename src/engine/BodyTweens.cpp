/*
 * Builds tweens whose getter reads the body's current state and whose setter passes each value to
 * the physics.
 */
#include "engine/BodyTweens.h"

#include "engine/Rigidbody2D.h"
#include "engine/Tweens.h"

#include <cmath>

namespace Engine {

Tween BodyTweens::MoveBody(Rigidbody2D& body, Vector2 end, float duration) {
    Rigidbody2D* rb = &body;
    return Tweens::To<Vector2>(
        TweenTarget(rb), [rb] { return rb->position(); }, [rb](Vector2 p) { rb->MovePosition(p); }, end, duration);
}

Tween BodyTweens::RotateBody(Rigidbody2D& body, float endDegrees, float duration) {
    Rigidbody2D* rb = &body;
    float now = rb->rotation();
    // Turning from 350 to 10 degrees, remainder(-340, 360) is 20, so the end becomes 370.
    float end = now + std::remainder(endDegrees - now, 360.0f);
    return Tweens::To<float>(
        TweenTarget(rb), [rb] { return rb->rotation(); }, [rb](float a) { rb->MoveRotation(a); }, end, duration);
}

}  // namespace Engine
