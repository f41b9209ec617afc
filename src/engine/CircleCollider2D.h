#pragma once
#include "engine/Collider2D.h"

namespace Engine {

/// A disc; its radius scales with the larger of the object's x and y scales.
class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }
    void SetRadius(float r);

protected:
    void BuildShapes(ShapeSink& sink) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace Engine
