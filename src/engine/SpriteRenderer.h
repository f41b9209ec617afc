#pragma once
#include "engine/Graphics.h"
#include "engine/WorldRenderer.h"

namespace Engine {

/// Draws a sprite in the world at its object's position, scale and rotation,
/// `sprite.pixelsPerUnit` image pixels making one world unit.
class SpriteRenderer : public WorldRenderer {
public:
    Sprite sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;

    bool Render(const RenderContext& context) override;
    void AddVisualState(VisualHash& hash) const override;
    /// Size in world units before the object's scale.
    Vector2 size() const;
};

}  // namespace Engine
