/*
 * Paints the interface pictures in code, each function returning a fresh image with a transparent
 * surround. They build up in layers from back to front: soft shadow, dark outline, gradient fill,
 * then highlights. Badge icons draw their white symbol on a separate glyph image first, so parts
 * can be erased from it without cutting into the badge, and PutGlyph then lays it down with its
 * shadow. Coordinates are fixed pixels for each canvas size, so changing a size means moving the
 * shapes too. Functions that switch the blend mode to Erase or Atop set it back to Over before
 * ordinary painting on the same painter resumes.
 */
#include "scenes/art/InterfaceArt.h"

#include "scenes/art/ArtKit.h"
#include "scenes/art/CoinArt.h"
#include "scenes/art/GameArt.h"

#include <cmath>

namespace Mintfall {

using namespace ArtNames;

namespace {

// Badges on panels and the booster bar sit close to what they are on.
constexpr ArtKit::BadgeDepth PanelBadge{
    .drop = 6, .rim = 2.5f, .shadowAlpha = 0.3f, .baseShade = 0.7f, .glossHeight = 0.48f, .glossReach = 0.95f};
// Shared by the glyphs that go through PutGlyph, so booster, add and close symbols sit equally
// deep on their badges.
constexpr float GlyphShadowOpacity = 0.6f;

void RoundBadge(Painter& p, Vector2 c, float r, Color colour) { ArtKit::RoundBadge(p, c, r, colour, PanelBadge); }

void PutGlyph(Painter& p, const Image& glyph, Color shadowColour) {
    ArtKit::PutGlyph(p, glyph, shadowColour, GlyphShadowOpacity);
}

// `half` is the reach of each arm from the centre, so the sign is twice that across. The two
// strokes overlap in the middle, so a translucent paint would show a denser square there.
void Plus(Painter& p, Vector2 c, float half, float width, const Paint& paint) {
    p.DrawLine({c.x - half, c.y}, {c.x + half, c.y}, width, paint);
    p.DrawLine({c.x, c.y - half}, {c.x, c.y + half}, width, paint);
}

}  // namespace

// The hand is assembled from capsules (thick lines) and rounded rectangles. The same shape list
// serves the shadow, the outline and the fill, so moving a finger in the list moves it in all
// three.
Image InterfaceArt::Hand() {
    constexpr int W = 192, H = 256;
    Image img(W, H);
    Painter p(img);
    const Color outline = Color::Hex(0x4A2C1C);
    // The gradient is fixed to canvas x from 40 to 170 rather than to each part, so palm, thumb
    // and fingers share one continuous tone and no seam shows where they overlap.
    const Paint skin = Paint::Linear({40, 0}, {170, 0},
                                     {{0, Color::Hex(0xFFE3CC)}, {0.55f, Color::Hex(0xFFC9A3)}, {1, Color::Hex(0xE99E78)}});
    constexpr float Line = 7;
    struct Capsule {
        Vector2 a, b;
        float width;
    };
    const Capsule index{{82, 34}, {82, 130}, 40};
    const Capsule folded[] = {{{112, 128}, {148, 128}, 34}, {{114, 158}, {150, 158}, 34}, {{112, 187}, {144, 187}, 31}};
    const Capsule thumb{{70, 178}, {38, 140}, 34};
    const Rect palm{50, 108, 104, 100};
    const Rect cuff{52, 202, 100, 44};

    // All parts are merged into one opaque silhouette before the shadow is made. Separate
    // translucent shadows would add up and darken wherever the parts overlap.
    Image shadow(W, H);
    {
        Painter sp(shadow);
        sp.DrawLine(index.a, index.b, index.width, Color::Black());
        for (const Capsule& f : folded) sp.DrawLine(f.a, f.b, f.width, Color::Black());
        sp.DrawLine(thumb.a, thumb.b, thumb.width, Color::Black());
        sp.FillRoundedRect(palm, 36, Color::Black());
        sp.FillRoundedRect(cuff, 12, Color::Black());
    }
    ArtKit::DropShadow(p, shadow, {6, 6}, 6, 0.3f);

    // Outline pass: every part a little fatter in the outline colour, then the fills.
    p.FillRoundedRect({cuff.x - Line / 2, cuff.y - Line / 2, cuff.width + Line, cuff.height + Line}, 14, outline);
    // The cuff is finished before the palm's outline is drawn, because the wrist lies over it: the
    // palm with its outline reaches y 215, while the cuff starts at 202.
    p.FillRoundedRect(cuff, 12, Paint::Linear({0, cuff.y}, {0, cuff.y + cuff.height},
                                              {{0, Color::Hex(0x7FC8FF)}, {1, Color::Hex(0x2F82D8)}}));
    p.FillRoundedRect({cuff.x + 8, cuff.y + 7, cuff.width - 16, 7}, 3.5f, Color(1, 1, 1, 0.55f));
    // A stroke grows on both sides, hence twice Line: the index finger goes from 40 to 54 wide,
    // leaving 7 pixels of outline on each side once the skin covers the middle. All outlines must
    // come before the skin fills, or they would cut dark lines across the joined hand.
    p.DrawLine(index.a, index.b, index.width + Line * 2, outline);
    for (const Capsule& f : folded) p.DrawLine(f.a, f.b, f.width + Line * 2, outline);
    p.DrawLine(thumb.a, thumb.b, thumb.width + Line * 2, outline);
    p.FillRoundedRect({palm.x - Line, palm.y - Line, palm.width + Line * 2, palm.height + Line * 2}, 36 + Line, outline);

    p.FillRoundedRect(palm, 36, skin);
    p.DrawLine(index.a, index.b, index.width, skin);
    p.DrawLine(thumb.a, thumb.b, thumb.width, skin);
    for (const Capsule& f : folded) p.DrawLine(f.a, f.b, f.width, skin);
    // Creases between the folded fingers and beside the index finger.
    for (int i = 0; i < 2; ++i) {
        // Each crease lies halfway between two neighbouring fingers: y 143 between 128 and 158,
        // then 172.5 between 158 and 187. The second one ends 4 pixels further left, as the lowest
        // finger is shorter.
        const float y = (folded[i].a.y + folded[i + 1].a.y) * 0.5f;
        p.DrawPolyline(ArtKit::Quadratic({104, y + 1}, {130, y - 2}, {158 - i * 4.0f, y}, 8), 4, outline);
    }
    p.DrawPolyline(ArtKit::Quadratic({100, 112}, {102, 126}, {98, 140}, 8), 4, outline);
    // Fingernail and a little shine.
    p.FillRoundedRect({72, 20, 20, 22}, 9, Color::Hex(0xFFEFE4));
    p.StrokeRoundedRect({72, 20, 20, 22}, 9, 2, ArtKit::WithAlpha(outline, 0.45f));
    p.DrawLine({70, 56}, {70, 100}, 5, Color(1, 1, 1, 0.45f));
    return img;
}

// Badge first, then a white glyph chosen by kind, drawn on its own layer and put on top with a
// shadow in a darker shade of the badge colour.
Image InterfaceArt::Booster(int kind) {
    constexpr int S = 176;
    const Vector2 c{S * 0.5f, S * 0.5f - 3};
    const Color colours[] = {Color::Hex(0x3A8DF2), Color::Hex(0xFF9420), Color::Hex(0xA358E8)};
    // The clamp keeps the table index in range. A kind above 2 therefore takes the purple of 2,
    // and the final else gives it the matching crossed arrows.
    const Color colour = colours[std::clamp(kind, 0, 2)];
    Image img(S, S);
    Painter p(img);
    RoundBadge(p, c, 76, colour);

    Image glyph(S, S);
    Painter g(glyph);
    const Color white = Color::White();
    if (kind == 0) {
        // A tray with three wells and a plus over it.
        const Rect tray{36, 96, 104, 42};
        g.FillRoundedRect(tray, 21, white);
        // The wells are holes in the glyph, so the badge colour shows through them. Their centres
        // fall at x 58, 88 and 118, symmetrical about the tray's middle at 88.
        g.SetBlendMode(BlendMode::Erase);
        for (int i = 0; i < 3; ++i) g.FillCircle({tray.x + 22 + i * 30.0f, tray.y + 21}, 11, white);
        g.SetBlendMode(BlendMode::Over);
        Plus(g, {c.x, 58}, 24, 16, white);
    } else if (kind == 1) {
        // Arrow curling back to the left.
        const Vector2 ac{c.x + 6, c.y + 10};
        const float r = 38;
        // With y pointing down, the falling angle starts at the lower right, passes over the top
        // and stops at the left, a sweep of 234 degrees.
        g.DrawPolyline(ArtKit::Arc(ac, r, 0.3f * Pi, -1.0f * Pi, 40), 17, white);
        // This is the arc's last point, at angle -Pi, so the head has to follow if the arc's end
        // angle changes. The head points down because the stroke is heading down there.
        const Vector2 end{ac.x - r, ac.y};
        g.FillPolygon(Points{{end.x - 22, end.y - 6}, {end.x + 22, end.y - 6}, {end.x, end.y + 24}}, white);
        // Stroking the closed triangle adds 3 pixels all round, which keeps the head in proportion
        // to the heavy 17 pixel shaft.
        g.DrawPolyline(Points{{end.x - 22, end.y - 6}, {end.x + 22, end.y - 6}, {end.x, end.y + 24}}, 6, white, true);
    } else {
        // Two crossing arrows.
        const Points first = ArtKit::Cubic({38, 62}, {86, 62}, {92, 114}, {126, 114}, 28);
        const Points second = ArtKit::Cubic({38, 114}, {86, 114}, {92, 62}, {126, 62}, 28);
        // Each head is placed at its curve's last point and always points right; that fits because
        // both curves level out at their ends, with the last control points at the same height.
        auto head = [&](Vector2 at) {
            const Points tri = {{at.x - 4, at.y - 20}, {at.x + 24, at.y}, {at.x - 4, at.y + 20}};
            g.FillPolygon(tri, white);
            g.DrawPolyline(tri, 5, white, true);
        };
        g.DrawPolyline(first, 15, white);
        head(first.back());
        // Cut a gap where the second arrow passes over the first.
        g.SetBlendMode(BlendMode::Erase);
        // The eraser is 27 wide against the arrow's 15, leaving a 6 pixel gap on either side.
        // Eight points are left off each end so that the cut stays near the crossing, which needs
        // the curve to hold at least sixteen points.
        g.DrawPolyline(Points(second.begin() + 8, second.end() - 8), 27, white);
        g.SetBlendMode(BlendMode::Over);
        g.DrawPolyline(second, 15, white);
        head(second.back());
    }
    PutGlyph(p, glyph, ArtKit::Shade(colour, 0.45f));
    return img;
}

Image InterfaceArt::Lock() {
    constexpr int S = 96;
    Image img(S, S);
    Painter p(img);
    const Color outline = Color::Hex(0x3A2A12);
    const Vector2 sc{48, 40};
    // The shackle is drawn twice, 15 wide in the outline colour and then 9 wide in steel, which
    // leaves a 3 pixel edge. The whole dark pass comes first, so no outline crosses the steel
    // where the arc meets the legs.
    p.DrawPolyline(ArtKit::Arc(sc, 18, Pi, 2 * Pi, 20), 15, outline);
    p.DrawLine({sc.x - 18, sc.y}, {sc.x - 18, sc.y + 10}, 15, outline);
    p.DrawLine({sc.x + 18, sc.y}, {sc.x + 18, sc.y + 10}, 15, outline);
    const Paint steel = Paint::Linear({0, 18}, {0, 50}, {{0, Color::Hex(0xF0F4F8)}, {1, Color::Hex(0x8592A3)}});
    p.DrawPolyline(ArtKit::Arc(sc, 18, Pi, 2 * Pi, 20), 9, steel);
    p.DrawLine({sc.x - 18, sc.y}, {sc.x - 18, sc.y + 10}, 9, steel);
    p.DrawLine({sc.x + 18, sc.y}, {sc.x + 18, sc.y + 10}, 9, steel);
    // The body is painted after the shackle to hide the ends of its legs: they stop at y 50, while
    // the body starts at 44 and its outline at 41.
    const Rect body{18, 44, 60, 44};
    p.FillRoundedRect({body.x - 3, body.y - 3, body.width + 6, body.height + 6}, 14, outline);
    p.FillRoundedRect(body, 11,
                      Paint::Linear({0, body.y}, {0, body.y + body.height},
                                    {{0, Color::Hex(0xFFE27A)}, {0.5f, Color::Hex(0xF5B428)}, {1, Color::Hex(0xC27A0E)}}));
    p.FillRoundedRect({body.x + 8, body.y + 5, body.width - 16, 6}, 3, Color(1, 1, 1, 0.55f));
    p.FillCircle({48, 62}, 6.5f, Color::Hex(0x5A3606));
    p.FillPolygon(Points{{44.5f, 64}, {51.5f, 64}, {53, 78}, {43, 78}}, Color::Hex(0x5A3606));
    return img;
}

namespace {
// The small badges at a booster button's corner.
constexpr int CornerBadgeSize = 80;
// Above the middle of the 80 pixel canvas on purpose: with a radius of 32 the disc leaves 4 pixels
// free above and 12 below, room for the badge's depth. AddBadge centres its plus on the same
// point.
constexpr Vector2 CornerBadgeCentre{40, 36};

// Both corner badges come from here, so they are the same size and can stand in the same place on
// a button.
Image CornerBadge(Color colour) {
    Image img(CornerBadgeSize, CornerBadgeSize);
    Painter p(img);
    RoundBadge(p, CornerBadgeCentre, 32, colour);
    return img;
}
}  // namespace

Image InterfaceArt::AddBadge() {
    Image img = CornerBadge(Color::Hex(0x4CC93A));
    Painter p(img);
    Image glyph(CornerBadgeSize, CornerBadgeSize);
    Painter g(glyph);
    Plus(g, CornerBadgeCentre, 16, 12, Color::White());
    PutGlyph(p, glyph, Color::Hex(0x1F6A14));
    return img;
}

// Left without a glyph, since the stock number changes during play and cannot be part of the
// picture.
Image InterfaceArt::AmountBadge() { return CornerBadge(Color::Hex(0xF0484A)); }

Image InterfaceArt::BoosterGlow() {
    constexpr int S = 256;
    Image img(S, S);
    Painter p(img);
    // A warm halo that fades out well inside the square, so it never shows an edge.
    p.FillCircle({S / 2.0f, S / 2.0f}, S / 2.0f,
                 Paint::Radial({S / 2.0f, S / 2.0f}, S / 2.0f,
                               {{0, Color::Hex(0xFFF6B0, 0.95f)}, {0.55f, Color::Hex(0xFFD84A, 0.75f)},
                                {0.8f, Color::Hex(0xFFB000, 0.3f)}, {1, Color::Hex(0xFF9000, 0)}}));
    return img;
}

// Built from the outside in: shaded rim, dark groove, gold face, gem, gloss and finally the edge
// line.
Image InterfaceArt::CurrencyCoin() {
    constexpr int S = 96;
    const Vector2 c{48, 48};
    Image img(S, S);
    Painter p(img);
    const Color gold = Color::Hex(0xFFC22E);
    const Color rim = Color::Hex(0xD98A0B);
    const Color dark = Color::Hex(0x7A4606);
    DiscShading rimLight;
    rimLight.bulge = 1;
    rimLight.specular = 0.6f;
    p.FillShadedDisc(c, 46, rim, rimLight);
    // Only 1.5 pixels of this disc remain visible round the face of radius 36, which reads as a
    // groove between rim and face.
    p.FillCircle(c, 37.5f, ArtKit::WithAlpha(dark, 0.8f));
    p.FillCircle(c, 36, Paint::Radial({38, 34}, 56, {{0, Color::Hex(0xFFF0A0)}, {0.5f, gold}, {1, Color::Hex(0xE39A12)}}));
    // An embossed gem.
    Image glyph(S, S);
    Painter g(glyph);
    // The gem is outlined around the origin in units of its half width, then put at {48, 50} with
    // scale 22, so its side corners land at x 26 and 70. The facet lines below use the same centre
    // and scale and must be changed along with it.
    const Points gem = ArtKit::Place(Points{{-0.55f, -0.7f}, {0.55f, -0.7f}, {1.0f, -0.2f}, {0, 0.85f}, {-1.0f, -0.2f}},
                                     {48, 50}, 22);
    g.FillPolygon(gem, Color::White());
    g.DrawPolyline(gem, 4, Color::White(), true);
    // The facets are cut out of the gem rather than drawn on it, so what lies beneath shows
    // through as thin lines.
    g.SetBlendMode(BlendMode::Erase);
    g.DrawPolyline(ArtKit::Place(Points{{-1.0f, -0.2f}, {1.0f, -0.2f}}, {48, 50}, 22), 2.5f, Color::White());
    g.DrawPolyline(ArtKit::Place(Points{{-0.3f, -0.2f}, {0, 0.8f}, {0.3f, -0.2f}}, {48, 50}, 22), 2.5f, Color::White());
    g.SetBlendMode(BlendMode::Over);
    // Atop paints only where the layer already has coverage, so a rectangle over the whole canvas
    // colours just the gem and leaves the facet cuts open.
    g.SetBlendMode(BlendMode::Atop);
    g.FillRoundedRect({0, 0, S, S}, 0, Paint::Linear({0, 30}, {0, 66}, {{0, Color::Hex(0xFFF7CF)}, {1, Color::Hex(0xFFD966)}}));
    ArtKit::DropShadow(p, glyph, {0, 2.5f}, 2, 0.6f, dark);
    ArtKit::Composite(p, glyph);
    // Atop again, now on the coin itself, keeps the gloss from spilling onto the transparent
    // surround. Over must be back before the edge line, whose outer part lies beyond the disc.
    p.SetBlendMode(BlendMode::Atop);
    p.FillEllipse({40, 28}, {30, 16}, Paint::Radial({40, 22}, 32, {{0, Color(1, 1, 1, 0.55f)}, {1, Color(1, 1, 1, 0)}}));
    p.SetBlendMode(BlendMode::Over);
    p.StrokeCircle(c, 46, 2, ArtKit::WithAlpha(dark, 0.85f));
    return img;
}

// The body's left corner curve ends at x 12 + 52 = 64, the value of PanelCorner, so a change to
// the margin or the radius has to be checked against that constant.
Image InterfaceArt::Panel() {
    constexpr int S = 256;
    Image img(S, S);
    Painter p(img);
    const Rect body{12, 10, S - 24.0f, S - 28.0f};
    ArtKit::SoftRect(p, {body.x, body.y + 12, body.width, body.height}, 52, 14, Color(0, 0, 0, 0.35f), 16);
    const Color outline = Color::Hex(0x6B3E1A);
    // The same shape 8 pixels lower in a darker tan; only its bottom strip stays visible under the
    // body and gives the panel its thickness.
    p.FillRoundedRect({body.x, body.y + 8, body.width, body.height}, 52, Color::Hex(0xC98A4B));
    p.StrokeRoundedRect({body.x, body.y + 8, body.width, body.height}, 52, 4, outline);
    p.FillRoundedRect(body, 52, Paint::Linear({0, body.y}, {0, body.y + body.height},
                                              {{0, Color::Hex(0xFFE2AE)}, {1, Color::Hex(0xF4C27E)}}));
    const Rect inner{body.x + 18, body.y + 18, body.width - 36, body.height - 36};
    p.FillRoundedRect(inner, 36, Paint::Linear({0, inner.y}, {0, inner.y + inner.height},
                                               {{0, Color::Hex(0xFFFBF2)}, {1, Color::Hex(0xFFEFD6)}}));
    p.StrokeRoundedRect(inner, 36, 3, Color::Hex(0xE2A862));
    // Inset by 5 with radius 52 - 5 = 47, so the light line runs parallel to the body's edge round
    // the corners. It fades out 60 pixels down, as if lit from above.
    p.StrokeRoundedRect({body.x + 5, body.y + 5, body.width - 10, body.height - 10}, 47, 3,
                        Paint::Linear({0, body.y}, {0, body.y + 60}, {{0, Color(1, 1, 1, 0.9f)}, {1, Color(1, 1, 1, 0)}}));
    // The body's outline comes last so that the fills and the light line cannot cover its inner
    // half.
    p.StrokeRoundedRect(body, 52, 4, outline);
    return img;
}

// The greys are keys into the gradient in Button, not final tones: 0.18 is outline, 0.45 the side
// and 0.6 to 0.86 the face. Changing one here without its stop there shifts that part's colour.
Image InterfaceArt::ButtonMaster() {
    constexpr int W = 384, H = 144;
    Image img(W, H);
    Painter p(img);
    auto grey = [](float v, float a = 1) { return Color(v, v, v, a); };
    const Rect face{10, 8, W - 20.0f, H - 34.0f};
    const float r = face.height * 0.5f;
    ArtKit::SoftRect(p, {face.x, face.y + 15, face.width, face.height}, r, 10, Color(0, 0, 0, 0.3f), 14);
    // Outline and side of the lower slab go first, then outline and face of the upper one. The
    // face outline ends at y 121 and the slab at 130, so 9 pixels of side remain visible.
    p.FillRoundedRect({face.x - 3, face.y + 9, face.width + 6, face.height + 6}, r + 3, grey(0.18f));
    p.FillRoundedRect({face.x, face.y + 12, face.width, face.height}, r, grey(0.45f));
    p.FillRoundedRect({face.x - 3, face.y - 3, face.width + 6, face.height + 6}, r + 3, grey(0.18f));
    p.FillRoundedRect(face, r, Paint::Linear({0, face.y}, {0, face.y + face.height},
                                             {{0, grey(0.86f)}, {0.5f, grey(0.7f)}, {1, grey(0.6f)}}));
    // Soft highlight over the upper half and a small glint at the left.
    p.SetBlendMode(BlendMode::Atop);
    // White over grey moves the key upwards: near the top of the face, 0.84 under 0.55 white
    // becomes about 0.93, which Button maps between the lightened colour and white.
    p.FillRoundedRect({face.x + 14, face.y + 6, face.width - 28, face.height * 0.42f}, face.height * 0.21f,
                      Paint::Linear({0, face.y + 6}, {0, face.y + 6 + face.height * 0.42f},
                                    {{0, Color(1, 1, 1, 0.55f)}, {1, Color(1, 1, 1, 0.12f)}}));
    p.SetBlendMode(BlendMode::Over);
    p.FillEllipse({face.x + 38, face.y + 22}, {12, 7}, Color(1, 1, 1, 0.8f));
    p.FillCircle({face.x + 60, face.y + 19}, 4, Color(1, 1, 1, 0.7f));
    return img;
}

// Grey 0.7, the middle of the master's face, becomes exactly `colour`; darker keys become shades
// of it and lighter ones go towards white. Black maps to a very dark shade rather than to black,
// so the soft shadow is tinted too. `master` is expected to be the ButtonMaster picture.
Image InterfaceArt::Button(Color colour, const Image& master) {
    return ArtKit::GradientMap(master, {{0, ArtKit::Shade(colour, 0.12f)},
                                        {0.18f, ArtKit::Shade(colour, 0.4f)},
                                        {0.45f, ArtKit::Shade(colour, 0.68f)},
                                        {0.6f, ArtKit::Shade(colour, 0.86f)},
                                        {0.7f, colour},
                                        {0.86f, ArtKit::Lighten(colour, 0.3f)},
                                        {1, Color::White()}});
}

Image InterfaceArt::CloseButton() {
    constexpr int S = 112;
    Image img(S, S);
    Painter p(img);
    const Color red = Color::Hex(0xF0484A);
    RoundBadge(p, {56, 52}, 44, red);
    Image glyph(S, S);
    Painter g(glyph);
    // The strokes cross at {56, 52}, the badge's centre, so the two have to move together.
    g.DrawLine({38, 34}, {74, 70}, 16, Color::White());
    g.DrawLine({74, 34}, {38, 70}, 16, Color::White());
    PutGlyph(p, glyph, ArtKit::Shade(red, 0.4f));
    return img;
}

// Painted strictly back to front: rays, badge shadow, rim, interior, falling coins, gloss, leaves
// and sparkles.
Image InterfaceArt::Logo() {
    constexpr int S = 512;
    const Vector2 c{S * 0.5f, S * 0.5f + 24};
    Image img(S, S);
    Painter p(img);
    // Light rays behind the badge, all in one fill, from just inside its rim.
    std::vector<Points> rays;
    for (int i = 0; i < 16; ++i) {
        // Sixteen rays, one every 22.5 degrees, each 12 degrees wide at the outer end and 8.4 at
        // the inner. The inner end at radius 180 lies beneath the rim painted later, so no gap
        // shows between them.
        const float a = i * 2 * Pi / 16;
        const float da = Pi / 30;
        const float inner = 180, outer = 246;
        rays.push_back({{c.x + std::cos(a - da * 0.7f) * inner, c.y + std::sin(a - da * 0.7f) * inner},
                        {c.x + std::cos(a - da) * outer, c.y + std::sin(a - da) * outer},
                        {c.x + std::cos(a + da) * outer, c.y + std::sin(a + da) * outer},
                        {c.x + std::cos(a + da * 0.7f) * inner, c.y + std::sin(a + da * 0.7f) * inner}});
    }
    p.FillPath(rays, Paint::Radial(c, 246, {{0.7f, Color(1, 1, 0.85f, 0.7f)}, {1, Color(1, 1, 0.85f, 0)}}));

    // Mint badge.
    const Color mint = Color::Hex(0x2FCB94);
    const Color deep = Color::Hex(0x0E6A4E);
    ArtKit::SoftCircle(p, {c.x, c.y + 14}, 190, 22, Color(0, 0, 0, 0.35f), 24);
    // Rings rather than stacked discs: the inside is painted once.
    p.StrokeCircle(c, 181, 30, deep);
    p.StrokeCircle(c, 180, 20, Paint::Linear({0, c.y - 190}, {0, c.y + 190}, {{0, Color::White()}, {1, Color::Hex(0xCFEFE2)}}));
    p.FillCircle(c, 165.5f, Paint::Radial({c.x - 50, c.y - 70}, 260,
                                       {{0, ArtKit::Lighten(mint, 0.35f)}, {0.5f, mint}, {1, Color::Hex(0x128A63)}}));

    // Coins tumbling down inside the badge, with motion streaks and soft shadows.
    struct Falling {
        int color;
        Vector2 at;
        float size;
    };
    // Drawn in this order, so the large coin comes last and lies in front of the others.
    const Falling coins[] = {{3, {c.x - 86, c.y - 46}, 100}, {0, {c.x + 88, c.y - 34}, 92}, {2, {c.x + 4, c.y - 104}, 76},
                             {1, {c.x, c.y + 46}, 170}};
    for (const Falling& f : coins) {
        for (int k = 0; k < 3; ++k) {
            const float x = f.at.x + (k - 1) * f.size * 0.22f;
            // Streaks are stopped 150 above the badge's centre to keep them off the rim. The small
            // coin's would otherwise reach 104 + 72 = 176 above it.
            const float top = std::max(f.at.y - f.size * 0.95f, c.y - 150);
            p.DrawLine({x, f.at.y - f.size * (0.55f + 0.15f * (k == 1))}, {x, top}, f.size * 0.08f, Color(1, 1, 1, 0.5f));
        }
        ArtKit::SoftCircle(p, {f.at.x, f.at.y + f.size * 0.08f}, f.size * 0.48f, f.size * 0.12f, ArtKit::WithAlpha(deep, 0.5f));
        const auto face = GameArt::Get(GameArt::CoinFaceName(f.color));
        p.DrawImage(*face, {f.at.x - f.size / 2, f.at.y - f.size / 2, f.size, f.size});
    }
    p.SetBlendMode(BlendMode::Atop);
    p.FillEllipse({c.x - 30, c.y - 120}, {130, 56},
                  Paint::Radial({c.x - 30, c.y - 140}, 140, {{0, Color(1, 1, 1, 0.3f)}, {1, Color(1, 1, 1, 0)}}));
    p.SetBlendMode(BlendMode::Over);

    // A sprig of two mint leaves growing out of the top of the rim.
    constexpr int L = 140;
    constexpr float Half = 46;
    Image leaf(L, L);
    {
        Painter lf(leaf);
        // The symbol is drawn white as a mere mask; the Atop gradient below then colours only the
        // pixels it covers.
        CoinArt::DrawSymbol(lf, 1, {L * 0.5f, L * 0.5f}, Half, Color::White());
        lf.SetBlendMode(BlendMode::Atop);
        lf.FillRoundedRect({0, 0, L, L}, 0, Paint::Linear({0, 20}, {0, 100}, {{0, Color::Hex(0x8DF0A8)}, {1, Color::Hex(0x25A760)}}));
    }
    // Where the symbol's stem ends, relative to its centre (its blade is turned 45 degrees).
    const Vector2 stem{-0.671f * Half, 1.025f * Half};
    const Image mirrored = ArtKit::MirrorX(leaf);
    for (float side : {-1.0f, 1.0f}) {
        const Image& l = side > 0 ? leaf : mirrored;
        // Solved backwards from the stem: each leaf is placed so that its stem ends at {c.x, c.y -
        // 178}. `side` flips the horizontal offset to suit the mirrored picture, so the two
        // centres lie about 31 pixels left and right of the middle.
        const Vector2 centre{c.x - side * stem.x, c.y - 178 - stem.y};
        // Rounded to whole pixels so the leaf and both its shadows share one grid position. The y
        // comes out at -15, so the top of the leaf's canvas hangs over the image edge.
        const Vector2 at{std::round(centre.x - L * 0.5f), std::round(centre.y - L * 0.5f)};
        ArtKit::DropShadow(p, l, at + Vector2{0, 5}, 5, 0.4f);
        // With no offset and full strength, this tight shadow acts as a dark green outline; the
        // one before it is the real, lowered shadow.
        ArtKit::DropShadow(p, l, at, 3, 1.0f, deep);
        ArtKit::Composite(p, l, at);
    }
    // Sparkles.
    for (const auto& [at, r] : {std::pair{Vector2{c.x + 150, c.y - 150}, 26.0f}, std::pair{Vector2{c.x - 170, c.y + 70}, 18.0f},
                                std::pair{Vector2{c.x + 170, c.y + 110}, 14.0f}}) {
        const Points star = ArtKit::Star(at, r, r * 0.28f, 4);
        p.FillPolygon(star, Color::White());
        p.FillCircle(at, r * 0.3f, Color(1, 1, 0.8f));
    }
    return img;
}

// Pure white with only the alpha falling off, so the picture carries a shape and no hue of its
// own. The fade reaches zero at the disc's radius and leaves no visible edge.
Image InterfaceArt::ParticleDot() {
    constexpr int S = 32;
    Image img(S, S);
    Painter(img).FillCircle({16, 16}, 15.5f, Paint::Radial({16, 16}, 15.5f,
                                                            {{0, Color(1, 1, 1, 1)}, {0.4f, Color(1, 1, 1, 0.7f)},
                                                             {1, Color(1, 1, 1, 0)}}));
    return img;
}

Image InterfaceArt::ParticleSparkle() {
    constexpr int S = 64;
    Image img(S, S);
    Painter p(img);
    p.FillCircle({32, 32}, 20, Paint::Radial({32, 32}, 20, {{0, Color(1, 1, 1, 0.6f)}, {1, Color(1, 1, 1, 0)}}));
    // The star's points reach radius 30 on a 64 pixel canvas, leaving 2 pixels of margin, and
    // extend past the glow of radius 20 so that they stay crisp.
    p.FillPolygon(ArtKit::Star({32, 32}, 30, 6, 4), Color::White());
    return img;
}

}  // namespace Mintfall
