#pragma once
#include "engine/Graphics.h"
#include "engine/TextureCache.h"

#include <SDL_rect.h>

#include <optional>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;

namespace Engine {

/// Graphics over an SDL renderer. With SDL's software renderer it avoids the
/// slow blits: rotated images go through textured triangles, and tints and
/// sizes drawn repeatedly use baked copies from the texture cache, and a
/// picture drawn plainly is blitted from the image's own pixels rather than
/// from a texture holding a second copy of them.
class SdlGraphics : public Graphics {
public:
    /// `offscreen`: the surface a software renderer without a window draws on.
    SdlGraphics(SDL_Renderer* renderer, bool software, SDL_Surface* offscreen = nullptr);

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
    /// The software renderer's output, for drawing on it directly.
    SDL_Surface* Target() const;
    /// Where the software renderer lets a command draw: the clip within the viewport.
    SDL_Rect OutputClip() const;
    /// Colour and alpha modulation and blending as the renderer sets them for a copy.
    static void Modulate(SDL_Surface* picture, Color32 rgb, uint8_t alpha, bool opaque);
    /// Draws `s` of the image into `d` from the image's own pixels, as the
    /// software renderer would from a texture; false when it cannot (no
    /// output surface to reach), so a texture is used instead.
    bool Blit(const std::shared_ptr<const Image>& image, SDL_Rect s, SDL_Rect d, Color32 rgb, uint8_t alpha);
    /// The same for a picture turned or sheared as a two-triangle quad: each
    /// output pixel is read from the image's own pixels, so no texture copy
    /// of a spinning picture is kept. False for any other geometry.
    bool BlitQuad(const std::shared_ptr<const Image>& image, std::span<const GraphicsVertex> vertices,
                  std::span<const int> indices);
    /// Draws a flat or row-gradient image into whole pixels with fills.
    void FillRows(const Image& image, Rect src, int x0, int y0, int x1, int y1, Color tint, bool flat);
    SDL_Renderer* renderer_;
    bool software_;
    SDL_Surface* offscreen_;
    TextureCache textures_;
    int width_ = 0, height_ = 0;
    std::optional<Rect> baseClip_;
    std::optional<Rect> clip_;
    /// The clip last given to SDL, and its viewport.
    std::optional<SDL_Rect> sdlClip_;
    SDL_Rect viewport_{};
};

}  // namespace Engine
