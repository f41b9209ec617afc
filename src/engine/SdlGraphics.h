#pragma once
#include "engine/Graphics.h"
#include "engine/TextureCache.h"

#include <optional>
#include <vector>

struct SDL_Renderer;

namespace Engine {

/// Graphics over an SDL renderer. With SDL's software renderer it avoids the
/// slow blits: rotated images go through textured triangles, and tints and
/// sizes drawn repeatedly use baked copies from the texture cache.
class SdlGraphics : public Graphics {
public:
    SdlGraphics(SDL_Renderer* renderer, bool software);

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void DrawImage(const std::shared_ptr<const Image>& image, Rect src, Rect dst, Color tint = Color::White(),
                   float angleDegrees = 0, Vector2 pivot = {0.5f, 0.5f}) override;
    void FillRect(Rect dst, Color color) override;
    void DrawGeometry(const std::shared_ptr<const Image>& image, std::span<const GraphicsVertex> vertices,
                      std::span<const int> indices = {}) override;
    void SetClip(std::optional<Rect> clip) override;

    /// Reads the output size; called at the start of every frame.
    void BeginFrame();
    /// The area a camera may draw into; SetClip rectangles are cut to it.
    void SetBaseClip(std::optional<Rect> clip);
    /// Fills the whole output (or the base clip) ignoring blending.
    void Clear(Color color);
    TextureCache& textures() { return textures_; }
    bool software() const { return software_; }

private:
    void ApplyClip();
    /// Draws a flat or row-gradient image into whole pixels with fills.
    void FillRows(const Image& image, Rect src, int x0, int y0, int x1, int y1, Color tint, bool flat);
    SDL_Renderer* renderer_;
    bool software_;
    TextureCache textures_;
    int width_ = 0, height_ = 0;
    std::optional<Rect> baseClip_;
    std::optional<Rect> clip_;
};

}  // namespace Engine
