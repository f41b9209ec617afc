/*
 * Paints the coins' pictures from the colours of a palette entry: the front with its symbol, the
 * ridged edge strip and a blurred shadow. Symbols are small functions that draw in unit
 * coordinates through a shared pen, which scales them to a centre and half size; the colour index
 * picks one. The front is built in layers, rim, dish, symbol and gloss, with the symbol made on a
 * transparent picture of its own, tinted there and then laid over its shadow. Several symbols
 * erase parts of themselves, so they need such a separate layer, and they return to Over when
 * done.
 */
#include "scenes/art/CoinArt.h"

#include "scenes/art/ArtKit.h"
#include "scenes/art/GameArt.h"

#include <cmath>

namespace Mintfall {

using namespace ArtNames;

namespace {

// Symbols are authored in a unit box (about -1..1, y down) and placed at a
// centre and half size. Polygons get a stroke of their own outline so corners
// come out softly rounded, which reads better at coin size.
struct SymbolPen {
    // The pen refers to the painter without owning it, so the painter must outlive it. It expects
    // the painter to be in Over mode, because the cutting helpers go back to Over and not to
    // whatever was set before.
    Painter& p;
    Vector2 c;
    float h;
    Paint paint;

    // With centre 16 and half size 11, the unit point (0, -1) lands on (16, 5).
    Vector2 At(Vector2 u) const { return c + u * h; }
    Points Put(const Points& unit, float rotation = 0) const { return ArtKit::Place(unit, c, h, rotation); }
    void Fill(const Points& unit, float round = 0.08f, float rotation = 0) {
        const Points pts = Put(unit, rotation);
        p.FillPolygon(pts, paint);
        // Half of the stroke lies outside the polygon, so a rounding of 0.16 grows the shape by
        // 0.08, about 2.5 px at half size 31. Stroke and fill overlap, so the paint should be
        // opaque or the border would show twice. A rounding of 0 keeps the exact outline.
        if (round > 0) p.DrawPolyline(pts, round * h, paint, true);
    }
    void Disc(Vector2 u, float r) { p.FillCircle(At(u), r * h, paint); }
    void Line(Vector2 a, Vector2 b, float width) { p.DrawLine(At(a), At(b), width * h, paint); }
    void Cut(const Points& unit, float width) {
        p.SetBlendMode(BlendMode::Erase);
        p.DrawPolyline(Put(unit), width * h, Color::White(), false);
        p.SetBlendMode(BlendMode::Over);
    }
    void CutDisc(Vector2 u, float r) {
        p.SetBlendMode(BlendMode::Erase);
        p.FillCircle(At(u), r * h, Color::White());
        p.SetBlendMode(BlendMode::Over);
    }
};

void Heart(SymbolPen& s) {
    Points pts;
    // Stops before i = 96, which would repeat the first point; the closing stroke joins the two
    // ends.
    for (int i = 0; i < 96; ++i) {
        const float t = 2 * Pi * i / 96;
        const float x = 16 * std::pow(std::sin(t), 3.0f);
        // Negated because y grows downwards. The shift and divisors fit the curve into the unit
        // box: at t = Pi the raw value is 17, giving (17 - 2.6) / 15.5, about 0.93, for the lower
        // tip.
        const float y = -(13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t));
        pts.push_back({x / 16.5f, (y - 2.6f) / 15.5f});
    }
    s.Fill(pts, 0.06f);
}

void Leaf(SymbolPen& s) {
    // Almond blade along x, tipped with a slight curl, turned to point up-right.
    Points pts;
    const int n = 32;
    for (int i = 0; i <= n; ++i) {
        const float t = static_cast<float>(i) / n;
        // Rounding can make sin(Pi * t) slightly negative at t = 1, and pow with a fractional
        // exponent would then return NaN, hence the max. The last term is the same on both edges,
        // so it bends the blade without changing its thickness.
        pts.push_back({-0.95f + 1.9f * t, -0.5f * std::pow(std::max(0.0f, std::sin(Pi * t)), 0.85f) + 0.08f * std::sin(2 * Pi * t)});
    }
    // Runs back along the lower edge and leaves out both ends, which the upper edge already holds.
    for (int i = n - 1; i > 0; --i) {
        const float t = static_cast<float>(i) / n;
        pts.push_back({-0.95f + 1.9f * t, 0.5f * std::pow(std::max(0.0f, std::sin(Pi * t)), 0.85f) + 0.08f * std::sin(2 * Pi * t)});
    }
    // Blade, stem and veins are all laid out along x and must be turned by this same angle to stay
    // together.
    const float rot = -Pi / 4;
    s.Fill(pts, 0.05f, rot);
    // Stem out of the lower-left end.
    const Points stem = ArtKit::Quadratic({-0.9f, 0.0f}, {-1.1f, 0.05f}, {-1.2f, 0.25f}, 8);
    s.p.DrawPolyline(s.Put(stem, rot), 0.16f * s.h, s.paint);
    // Veins cut through so the coin colour shows.
    s.p.SetBlendMode(BlendMode::Erase);
    // The midrib stops short of the blade's ends at -0.95 and 0.95, so the cut does not split the
    // leaf in two.
    const Points mid = ArtKit::Quadratic({-0.75f, 0.0f}, {0.0f, 0.04f}, {0.72f, 0.0f}, 12);
    s.p.DrawPolyline(s.Put(mid, rot), 0.09f * s.h, Color::White());
    for (float x : {-0.35f, 0.05f, 0.42f}) {
        for (float side : {-1.0f, 1.0f}) {
            const Points v = {{x, 0.0f}, {x + 0.24f, side * 0.27f}};
            s.p.DrawPolyline(s.Put(v, rot), 0.07f * s.h, Color::White());
        }
    }
    s.p.SetBlendMode(BlendMode::Over);
}

void Drop(SymbolPen& s) {
    const Vector2 centre{0, 0.3f};
    const float r = 0.66f;
    const Vector2 tip{0, -1.0f};
    const float d = 1.3f;
    // Angle at the centre between the tip and the points where straight lines from the tip touch
    // the circle. acos(0.66 / 1.3) is about 59.5 degrees, so the arc runs from about -30.5 to
    // 210.5 degrees, round the bottom. d is the distance from tip to centre and must change with
    // them.
    const float alpha = std::acos(r / d);
    const float start = -Pi / 2 + alpha, end = -Pi / 2 - alpha + 2 * Pi;
    Points pts;
    const Vector2 right{centre.x + std::cos(start) * r, centre.y + std::sin(start) * r};
    const Vector2 left{centre.x + std::cos(end) * r, centre.y + std::sin(end) * r};
    // Slightly full sides, like a drop about to fall.
    ArtKit::Append(pts, ArtKit::Quadratic(tip, {0.32f, -0.5f}, right, 10));
    Points arc = ArtKit::Arc(centre, r, start, end, 36);
    pts.insert(pts.end(), arc.begin() + 1, arc.end());
    Points back = ArtKit::Quadratic(left, {-0.32f, -0.5f}, tip, 10);
    // Leaves out the first point, which ends the arc, and the last, which is the tip that opens
    // the outline. Fill closes the shape.
    pts.insert(pts.end(), back.begin() + 1, back.end() - 1);
    s.Fill(pts, 0.07f);
    // A glint cut out of the body.
    s.p.SetBlendMode(BlendMode::Erase);
    s.p.DrawPolyline(s.Put(ArtKit::Arc(centre, 0.42f, Pi * 0.72f, Pi * 1.05f, 10)), 0.13f * s.h, Color::White());
    s.p.SetBlendMode(BlendMode::Over);
}

void StarSymbol(SymbolPen& s) { s.Fill(ArtKit::Star({0, 0.1f}, 1.0f, 0.47f, 5), 0.16f); }

void Moon(SymbolPen& s) {
    s.Disc({-0.05f, 0.05f}, 0.95f);
    // Cut before the star is added, since the star lies almost wholly inside this disc and would
    // be erased with it.
    s.CutDisc({0.42f, -0.3f}, 0.8f);
    // A small star in the crescent's arms keeps the shape unmistakable.
    s.Fill(ArtKit::Star({0.5f, 0.2f}, 0.3f, 0.13f, 4), 0.05f);
}

void Bolt(SymbolPen& s) {
    const Points pts = {{-0.02f, -1.0f}, {0.52f, -1.0f}, {0.16f, -0.2f}, {0.6f, -0.2f},
                        {-0.32f, 1.0f},  {-0.06f, 0.14f}, {-0.52f, 0.14f}};
    s.Fill(pts, 0.12f);
}

void Crown(SymbolPen& s) {
    const Points pts = {{-0.78f, 0.72f}, {0.78f, 0.72f}, {0.92f, -0.42f}, {0.45f, 0.02f},
                        {0, -0.62f},     {-0.45f, 0.02f}, {-0.92f, -0.42f}};
    s.Fill(pts, 0.12f);
    // Each ball sits slightly above a spike's point and is large enough to overlap it, so the two
    // join.
    for (Vector2 tip : {Vector2{-0.92f, -0.5f}, Vector2{0, -0.72f}, Vector2{0.92f, -0.5f}}) s.Disc(tip, 0.17f);
    // A band across the base.
    s.Cut({{-0.9f, 0.38f}, {0.9f, 0.38f}}, 0.1f);
}

void Paw(SymbolPen& s) {
    // Ellipses are smooth already, so they are filled without the rounding stroke and keep their
    // exact size.
    s.Fill(ArtKit::Ellipse({0, 0.5f}, {0.52f, 0.38f}), 0);
    s.Disc({-0.26f, 0.3f}, 0.3f);
    s.Disc({0.26f, 0.3f}, 0.3f);
    const struct {
        Vector2 at;
        float rot;
    } toes[] = {{{-0.74f, -0.12f}, -0.5f}, {{-0.28f, -0.6f}, -0.18f}, {{0.28f, -0.6f}, 0.18f}, {{0.74f, -0.12f}, 0.5f}};
    for (const auto& t : toes) s.Fill(ArtKit::Ellipse(t.at, {0.19f, 0.27f}, t.rot, 32), 0);
}

void Snowflake(SymbolPen& s) {
    for (int k = 0; k < 6; ++k) {
        const float a = k * Pi / 3 - Pi / 2;
        const Vector2 dir{std::cos(a), std::sin(a)};
        s.Line({0, 0}, dir * 0.98f, 0.17f);
        for (float at : {0.52f}) {
            const Vector2 base = dir * at;
            for (float side : {-1.0f, 1.0f}) {
                // The branches leave the arm at Pi / 3.2, about 56 degrees to either side.
                const float b = a + side * Pi / 3.2f;
                s.Line(base, base + Vector2{std::cos(b), std::sin(b)} * 0.36f, 0.14f);
            }
        }
    }
    // Six segments make the ellipse a hexagon, which covers the place where the arms meet.
    s.Fill(ArtKit::Ellipse({0, 0}, {0.26f, 0.26f}, Pi / 6, 6), 0.06f);
}

void Flower(SymbolPen& s) {
    for (int k = 0; k < 5; ++k) {
        const float a = k * 2 * Pi / 5 - Pi / 2;
        s.Disc({std::cos(a) * 0.54f, std::sin(a) * 0.54f + 0.04f}, 0.44f);
    }
    // Neighbouring petals are about 0.63 apart with a radius of 0.44, so they overlap. The cut of
    // 0.33 and the disc of 0.22 leave a clear ring 0.11 wide round the middle.
    s.CutDisc({0, 0.04f}, 0.33f);
    s.Disc({0, 0.04f}, 0.22f);
}

void Question(SymbolPen& s) {
    Points hook = ArtKit::Arc({0, -0.38f}, 0.42f, Pi * 1.05f, Pi * 2.25f, 24);
    // Starts at the arc's own last point, so hook and tail stay joined if the arc is changed.
    ArtKit::Append(hook, ArtKit::Quadratic(hook.back(), {0.02f, -0.05f}, {0.0f, 0.32f}, 10));
    s.p.DrawPolyline(s.Put(hook), 0.3f * s.h, s.paint);
    s.Disc({0, 0.8f}, 0.18f);
}

}  // namespace

void CoinArt::DrawSymbol(Painter& layer, int colorIndex, Vector2 centre, float halfSize, Color colour) {
    SymbolPen s{layer, centre, halfSize, Paint(colour)};
    switch (colorIndex) {
        case 0: Heart(s); break;
        case 1: Leaf(s); break;
        case 2: Drop(s); break;
        case 3: StarSymbol(s); break;
        case 4: Moon(s); break;
        case 5: Bolt(s); break;
        case 6: Crown(s); break;
        case 7: Paw(s); break;
        case 8: Snowflake(s); break;
        case 9: Flower(s); break;
        // Catches negative indices and those above 9, so a coin without a symbol of its own gets a
        // question mark.
        default: Question(s); break;
    }
}

Image CoinArt::Face(int colorIndex, bool withSymbol) {
    const CoinPalette& pal = GameArt::Palette(colorIndex);
    // An index outside the playable range, negative ones included, makes a fake coin. It gets its
    // symbol even when withSymbol is false.
    const bool fake = colorIndex < 0 || colorIndex >= GameArt::PlayableColorCount;
    // The coin's outline reaches 63.4 px from the centre, so the picture must be at least 127 px
    // wide to hold it. Several gradients and ellipses below use fixed coordinates that do not
    // follow this size.
    constexpr int S = GameArt::CoinFaceSize;
    const Vector2 c{S * 0.5f, S * 0.5f};
    Image img(S, S);
    Painter p(img);

    // Rim: a rounded, glossy band.
    DiscShading rimLight;
    rimLight.bulge = 1.0f;
    rimLight.ambient = 0.6f;
    rimLight.diffuse = 0.55f;
    rimLight.specular = 0.55f;
    rimLight.shininess = 22;
    // The face has radius 50, so 49 leaves a 1 px overlap and no gap between rim and face. Adjust
    // it if either radius changes.
    rimLight.hollow = 49.0f / 62.5f;  // the face covers the middle
    p.FillShadedDisc(c, 62.5f, pal.rim, rimLight);
    p.StrokeCircle(c, 57.5f, 9.0f,
                   Paint::Linear({0, 2}, {0, S - 2.0f},
                                 {{0, ArtKit::WithAlpha(pal.light, 0.7f)},
                                  {0.45f, ArtKit::WithAlpha(pal.light, 0.0f)},
                                  {1, ArtKit::WithAlpha(pal.dark, 0.55f)}}));

    // Face: a shallow dish, lit from the upper left, sunk a little into the rim.
    p.StrokeCircle(c, 50.5f, 2.5f, ArtKit::WithAlpha(pal.dark, 0.9f));
    p.FillCircle(c, 50.0f,
                 Paint::Radial({48, 40}, 78,
                               {{0, ArtKit::Lighten(pal.face, 0.3f)}, {0.45f, pal.face}, {1, ArtKit::Shade(pal.face, 0.7f)}}));
    // Dark at the upper left and light at the lower right, the reverse of a raised edge under the
    // same light, which makes the face look lower than the rim.
    p.StrokeCircle(c, 48.5f, 3.5f,
                   Paint::Linear({28, 22}, {100, 106},
                                 {{0, ArtKit::WithAlpha(pal.dark, 0.6f)},
                                  {0.5f, ArtKit::WithAlpha(pal.dark, 0.0f)},
                                  {1, ArtKit::WithAlpha(pal.light, 0.75f)}}));

    // Symbol: raised and light on coloured coins, stamped in dark on the fake one.
    // A plain face has nothing for the tint, shadow and composite to act on.
    if (withSymbol || fake) {
        Image symbol(S, S);
        Painter sp(symbol);
        DrawSymbol(sp, colorIndex, c, 31.0f, Color::White());
        // With Atop the rectangles below recolour the symbol's own pixels and leave the rest of
        // the layer clear. They must cover the whole symbol, or parts outside would stay white.
        sp.SetBlendMode(BlendMode::Atop);
        if (fake) {
            sp.FillRoundedRect({20, 20, S - 40.0f, S - 40.0f}, 0, ArtKit::Shade(pal.dark, 0.8f));
            // A light copy just below the dark symbol reads as the lit lower edge of a stamped
            // mark; the dark, wider blur in the other branch lifts the symbol instead.
            ArtKit::DropShadow(p, symbol, {0, 2.0f}, 1.5f, 0.8f, pal.light);
        } else {
            sp.FillRoundedRect({20, 20, S - 40.0f, S - 40.0f}, 0,
                               Paint::Linear({0, 34}, {0, 96}, {{0, Color::White()}, {1, ArtKit::Lighten(pal.face, 0.62f)}}));
            ArtKit::DropShadow(p, symbol, {0.5f, 3.0f}, 3.0f, 0.55f, ArtKit::Shade(pal.dark, 0.6f));
        }
        ArtKit::Composite(p, symbol);
    }

    // Gloss over the upper half and a crisp outline for any background.
    p.SetBlendMode(BlendMode::Atop);
    p.FillEllipse({52, 34}, {42, 24},
                  Paint::Radial({50, 26}, 44, {{0, Color(1, 1, 1, fake ? 0.25f : 0.5f)}, {1, Color(1, 1, 1, 0)}}));
    // The outline reaches past the rim's 62.5 px, and Atop would drop the part that falls on empty
    // pixels.
    p.SetBlendMode(BlendMode::Over);
    p.StrokeCircle(c, 62.6f, 1.6f, ArtKit::WithAlpha(ArtKit::Shade(pal.dark, 0.7f), 0.85f));
    return img;
}

Image CoinArt::Edge(int colorIndex) {
    const CoinPalette& pal = GameArt::Palette(colorIndex);
    constexpr int W = 128, H = 32;
    Image img(W, H);
    // Reeded edge: fine vertical ridges under a top-lit band.
    const Paint band = Paint::Linear({0, 0}, {0, H},
                                     {{0, ArtKit::Lighten(pal.rim, 0.35f)},
                                      {0.35f, pal.rim},
                                      {1, ArtKit::Shade(pal.rim, 0.6f)}});
    // The ridges depend on the column alone: one cosine per column, not per pixel.
    float ridge[W];
    // Brightness swings between 0.78 and 1.02 with a period of 8 px. The 128 px strip holds
    // exactly 16 ridges, so its ends meet without a seam when it is repeated.
    for (int x = 0; x < W; ++x) ridge[x] = 0.9f + 0.12f * std::cos(2 * Pi * (x + 0.5f) / 8.0f);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const Color base = band.At(x + 0.5f, y + 0.5f);
            img.At(x, y) = Engine::Color32::From(ArtKit::Shade(base, ridge[x]));
        }
    }
    return img;
}

Image CoinArt::Shadow() {
    constexpr int S = GameArt::CoinFaceSize;
    Image img(S, S);
    Painter p(img);
    // Smaller than the coin's 62.5 px radius, to give the blur room to spread outwards. No palette
    // is used, so one shadow suits coins of any colour.
    p.FillCircle({S * 0.5f, S * 0.5f}, 50, Color(0, 0, 0, 0.5f));
    p.Blur(10);
    return img;
}

}  // namespace Mintfall
