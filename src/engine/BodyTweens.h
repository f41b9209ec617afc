#pragma once
#include "engine/Math.h"
#include "engine/Tween.h"

namespace Engine {

class Rigidbody2D;

/// Tweens that move a 2D body through the physics (MovePosition and
/// MoveRotation every frame), so it pushes what lies in its way instead of
/// jumping through it. Each is bound to the body: Tweens::Kill(body) stops
/// it, and it ends silently when the body goes. The body arrives one fixed
/// step after the tween's last frame.
class BodyTweens {
public:
    static Tween MoveBody(Rigidbody2D& body, Vector2 end, float duration);
    /// Turns to `endDegrees` the short way round from where the body is now.
    static Tween RotateBody(Rigidbody2D& body, float endDegrees, float duration);
};

}  // namespace Engine
