#pragma once
#include "engine/Collider2D.h"

namespace Engine {

/// A rectangle of `size` centred on the offset, turned and scaled with the
/// object.
class BoxCollider2D : public Collider2D {
public:
    Vector2 size() const { return size_; }
    void SetSize(Vector2 s);

protected:
    void BuildShapes(ShapeSink& sink) const override;

private:
    Vector2 size_{1, 1};
};

}  // namespace Engine
