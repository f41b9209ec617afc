#pragma once
#include "engine/Image.h"
#include "engine/Math.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace Engine {

class Camera;
class VisualHash;

/// A picture to draw in the world or on screen: an image (or a part of it),
/// its pivot (0..1, from the bottom left) and how many pixels make one world
/// unit. `border` (left, bottom, right, top in pixels) marks nine-slice edges.
struct Sprite {
    std::shared_ptr<const Image> image;
    Rect rect;  // pixels of the image, y down; empty = whole image
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    struct Border {
        float left = 0, bottom = 0, right = 0, top = 0;
    } border;

    explicit operator bool() const { return image && !image->Empty(); }
    float WidthPixels() const { return rect.width > 0 ? rect.width : (image ? static_cast<float>(image->width) : 0); }
    float HeightPixels() const { return rect.height > 0 ? rect.height : (image ? static_cast<float>(image->height) : 0); }
    static Sprite From(std::shared_ptr<const Image> img, float pixelsPerUnit = 100) {
        Sprite s;
        s.image = std::move(img);
        s.pixelsPerUnit = pixelsPerUnit;
        return s;
    }
};

/// A vertex of textured or coloured geometry, in target pixels (y down).
struct GraphicsVertex {
    Vector2 position;
    Color color = Color::White();
    Vector2 uv;  // 0..1 over the image; ignored without one
};

/// Immediate-mode drawing into the current frame, in pixels of the output
/// (origin top left, y down). The renderer implements it over SDL; images are
/// uploaded once and cached per Image object, so callers keep handing the
/// same shared image and never deal with textures.
class Graphics {
public:
    virtual ~Graphics() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    /// Draws `src` (image pixels; empty rect = whole image) into `dst`,
    /// tinted, rotated by `angleDegrees` clockwise about `pivot` (0..1 of dst,
    /// from its top left, like the output).
    virtual void DrawImage(const std::shared_ptr<const Image>& image, Rect src, Rect dst, Color tint = Color::White(),
                           float angleDegrees = 0, Vector2 pivot = {0.5f, 0.5f}) = 0;
    virtual void FillRect(Rect dst, Color color) = 0;
    /// Triangles (three vertices each, or indexed), optionally textured.
    virtual void DrawGeometry(const std::shared_ptr<const Image>& image, std::span<const GraphicsVertex> vertices,
                              std::span<const int> indices = {}) = 0;
    /// Restricts drawing to a rectangle until cleared with nullopt.
    virtual void SetClip(std::optional<Rect> clip) = 0;
};

/// Something drawn in screen space after a camera's world renderers (a canvas
/// rendering through that camera) or after all cameras (camera == nullptr:
/// an overlay canvas). Lower sortingOrder draws first.
struct ScreenPass {
    const Camera* camera = nullptr;
    int sortingOrder = 0;
    std::function<void(Graphics&)> draw;
    /// Adds what `draw` would show to a frame's digest. A pass without one is
    /// drawn on every frame, since the renderer cannot tell when it changes.
    std::function<void(VisualHash&)> hash;
};

}  // namespace Engine
