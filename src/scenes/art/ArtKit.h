#pragma once
#include "engine/Image.h"

#include <vector>

namespace Mintfall {

/// Small drawing vocabulary shared by the game's generated art: shape outlines
/// as point lists, colour tweaks and layer compositing with soft shadows.
class ArtKit {
public:
    using Points = std::vector<Engine::Vector2>;

    /// Colour with rgb scaled by `k` (darker below 1), alpha kept.
    static Engine::Color Shade(Engine::Color c, float k);
    /// Colour moved towards white by `t`.
    static Engine::Color Lighten(Engine::Color c, float t);
    static Engine::Color WithAlpha(Engine::Color c, float a);

    static Points Ellipse(Engine::Vector2 centre, Engine::Vector2 radii, float rotation = 0, int segments = 64);
    static Points Star(Engine::Vector2 centre, float outer, float inner, int points, float rotation = 0);
    /// Points along an arc, angles in radians (0 = +x, growing clockwise on screen).
    static Points Arc(Engine::Vector2 centre, float radius, float from, float to, int segments = 32);
    static Points Quadratic(Engine::Vector2 a, Engine::Vector2 control, Engine::Vector2 b, int segments = 16);
    static Points Cubic(Engine::Vector2 a, Engine::Vector2 c1, Engine::Vector2 c2, Engine::Vector2 b, int segments = 24);
    /// Scales about the origin, rotates, then moves by `offset`.
    static Points Place(const Points& unit, Engine::Vector2 offset, float scale, float rotation = 0);
    static void Append(Points& to, const Points& more);

    /// Draws `layer` (same size as the target) with a tint at an offset.
    static void Composite(Engine::Painter& target, const Engine::Image& layer, Engine::Vector2 offset = {},
                          Engine::Color tint = Engine::Color::White());
    /// Draws a blurred, tinted copy of `layer` at an offset; call it before the
    /// layer itself so the shadow ends up underneath.
    static void DropShadow(Engine::Painter& target, const Engine::Image& layer, Engine::Vector2 offset, float blur,
                           float opacity, Engine::Color colour = Engine::Color::Black());
    /// Soft shadows and glows of plain shapes straight from their distance
    /// field, far cheaper than blurring a layer. `softness` is the width of the
    /// fade. When opaque art will cover all but an outer band of `visibleBand`
    /// pixels, only that band is painted (0 paints the whole shape).
    static void SoftRect(Engine::Painter& target, Engine::Rect rect, float radius, float softness, Engine::Color colour,
                         float visibleBand = 0);
    static void SoftCircle(Engine::Painter& target, Engine::Vector2 centre, float radius, float softness,
                           Engine::Color colour, float visibleBand = 0);
    /// Replaces each pixel's colour by the gradient colour at its luminance;
    /// alpha is kept. Used to tint one neutral master into many colours.
    static Engine::Image GradientMap(const Engine::Image& grey, std::vector<Engine::GradientStop> stops);
    /// Left-right mirror image.
    static Engine::Image MirrorX(const Engine::Image& image);
    static Engine::Image Greyscale(const Engine::Image& image, float brightness = 1.0f);

    /// How far a round badge stands off what it sits on. Its shadow falls
    /// 2 px below the darker base and blurs 1 px more than the base's drop.
    struct BadgeDepth {
        float drop;         ///< of the darker base below the face
        float rim;          ///< outline width round face and base
        float shadowAlpha;
        float baseShade;    ///< how dark the base is next to the face
        float glossHeight;  ///< half height of the gloss, in radii
        float glossReach;   ///< how far above the centre the gloss starts fading, in radii
    };
    /// A round, raised badge: a darker base below for depth, a top-lit face, a
    /// firm outline and a soft gloss over the upper half.
    static void RoundBadge(Engine::Painter& p, Engine::Vector2 centre, float radius, Engine::Color colour,
                           const BadgeDepth& depth);
    /// A white glyph layer put onto a badge, lifted by a soft shadow in the
    /// badge's dark tone.
    static void PutGlyph(Engine::Painter& p, const Engine::Image& glyph, Engine::Color shadowColour,
                         float shadowOpacity);
};

/// The names the art files draw with, brought in whole by each of them
/// (`using namespace ArtNames;`) so that drawing code reads like the picture.
namespace ArtNames {
using Engine::BlendMode;
using Engine::Color;
using Engine::DiscShading;
using Engine::Image;
using Engine::Paint;
using Engine::Painter;
using Engine::Pi;
using Engine::Rect;
using Engine::Vector2;
using Points = ArtKit::Points;
}  // namespace ArtNames

}  // namespace Mintfall
