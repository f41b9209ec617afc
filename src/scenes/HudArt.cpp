/*
 * Paints the HUD and popup pictures in code and keeps each finished one for the life of the
 * process. A public function owns a static slot, or two for the ribbon, and Once fills it on first
 * use and then hands out the same shared, constant image. Pictures are built up back to front, so
 * the order of the paint calls decides what covers what. Coordinates are pixels with y growing
 * downwards, which is why shadows are shifted by a positive y. Once takes no lock, so a picture's
 * first call must not happen on two threads together.
 */
#include "scenes/HudArt.h"

#include "scenes/art/ArtKit.h"

#include <cmath>
#include <vector>

namespace Mintfall {

using namespace ArtNames;

namespace {

// Runs `paint` only while the slot is empty. The slot keeps its own reference, so the image stays
// alive when callers drop theirs. If painting throws, the slot stays empty and the next call tries
// again.
template <class Paint_>
std::shared_ptr<const Image> Once(std::shared_ptr<const Image>& slot, Paint_ paint) {
    if (!slot) slot = std::make_shared<const Image>(paint());
    return slot;
}

// The top bar's buttons stand a little prouder than the badges on panels.
constexpr ArtKit::BadgeDepth TopBarBadge{
    .drop = 7, .rim = 3, .shadowAlpha = 0.32f, .baseShade = 0.68f, .glossHeight = 0.46f, .glossReach = 1};

// A round teal button of the top bar: the badge, and on it a white glyph
// that `glyph` draws round the centre, lifted by a soft shadow.
template <class Glyph>
Image TopBarButton(Glyph glyph) {
    constexpr int S = 160;
    // The centre is 6 pixels above the middle of the square. With a radius of 62 that leaves 12
    // pixels above the badge and 24 below, where its drop and shadow need room.
    const Vector2 c{80, 74};
    Image img(S, S);
    Painter p(img);
    const Color teal = Color::Hex(0x1cb4c8);
    ArtKit::RoundBadge(p, c, 62, teal, TopBarBadge);
    // The glyph gets a layer of its own: PutGlyph needs its bare shape for the shadow, and a glyph
    // that erases, like the gear's hub, must not cut into the badge.
    Image face(S, S);
    Painter g(face);
    glyph(g, c);
    ArtKit::PutGlyph(p, face, ArtKit::Shade(teal, 0.35f), 0.65f);
    return img;
}

}  // namespace

std::shared_ptr<const Image> HudArt::LevelPill() {
    static std::shared_ptr<const Image> slot;
    return Once(slot, [] {
        constexpr int W = 460, H = 120;
        Image img(W, H);
        Painter p(img);
        // Leaves 6 pixels at the top and sides but 10 below, for the shadow that is moved down.
        // The body is 104 high, and a corner radius of half that, 52, makes the ends round.
        const Rect body{6, 6, W - 12.0f, H - 16.0f};
        ArtKit::SoftRect(p, {body.x, body.y + 6, body.width, body.height}, body.height / 2, 8, Color(0, 0, 0, 0.35f));
        p.FillRoundedRect(body, body.height / 2,
                          Paint::Linear({0, body.y}, {0, body.y + body.height},
                                        {{0, Color::Hex(0x2c3f78, 0.92f)}, {1, Color::Hex(0x18244d, 0.92f)}}));
        p.StrokeRoundedRect(body, body.height / 2, 4, Color::Hex(0x0c1430));
        // A faint light rim keeps the pill apart from a dark board behind it.
        p.StrokeRoundedRect({body.x - 3, body.y - 3, body.width + 6, body.height + 6}, body.height / 2 + 3, 2.5f,
                            Color(0.75f, 0.85f, 1, 0.45f));
        // Inset by 5 with the radius cut by 5 as well, from 52 to 47, so the line stays parallel
        // to the edge. It fades towards the bottom and looks like light from above.
        p.StrokeRoundedRect({body.x + 5, body.y + 5, body.width - 10, body.height - 10}, body.height / 2 - 5, 3,
                            Paint::Linear({0, body.y}, {0, body.y + body.height},
                                          {{0, Color(1, 1, 1, 0.45f)}, {0.5f, Color(1, 1, 1, 0.08f)}, {1, Color(1, 1, 1, 0)}}));
        return img;
    });
}

std::shared_ptr<const Image> HudArt::RetryButton() {
    static std::shared_ptr<const Image> slot;
    return Once(slot, [] {
        return TopBarButton([](Painter& g, Vector2 c) {
            // The turning arrow: most of a ring with a head at its end.
            const float r = 30, from = -Pi * 0.32f, to = Pi * 1.38f;
            // The arc runs from -57.6 to 248.4 degrees, a sweep of 306, and leaves a gap of 54
            // degrees for the head to point into.
            g.DrawPolyline(ArtKit::Arc(c, r, from, to, 40), 13, Color::White());
            // This is the arc's starting angle: about (96.1, 48.7) for the centre (80, 74), so up
            // and to the right of it. The head points back from there, and the arrow turns
            // anticlockwise.
            const Vector2 end{c.x + std::cos(from) * r, c.y + std::sin(from) * r};
            const Vector2 tangent{std::sin(from), -std::cos(from)};  // against the ring's direction
            const Vector2 normal{std::cos(from), std::sin(from)};
            // The tip is 20 pixels ahead of the arc's start. The base is 38 wide and 6 behind it,
            // which hides the blunt end of the 13 pixel stroke.
            const Vector2 head[] = {end + tangent * 20, end + normal * 19 - tangent * 6, end - normal * 19 - tangent * 6};
            g.FillPolygon(head, Color::White());
        });
    });
}

std::shared_ptr<const Image> HudArt::GearButton() {
    static std::shared_ptr<const Image> slot;
    return Once(slot, [] {
        return TopBarButton([](Painter& g, Vector2 c) {
            // Eight square teeth round a ring, the hub cut out.
            std::vector<Vector2> outline;
            constexpr int Teeth = 8;
            for (int i = 0; i < Teeth * 4; ++i) {
                const float a = (static_cast<float>(i) / (Teeth * 4)) * 2 * Pi;
                // Four points make one tooth, 32 points in all, 11.25 degrees apart. Points 0 to 3
                // have the radii 29, 38, 38 and 29, so the rim rises, runs along the tooth and
                // falls again.
                const bool tooth = (i % 4) == 1 || (i % 4) == 2;
                const float r = tooth ? 38.0f : 29.0f;
                outline.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
            }
            g.FillPolygon(outline, Color::White());
            g.SetBlendMode(BlendMode::Erase);
            g.FillCircle(c, 12, Color::White());
            // The blend mode stays on the painter until it is changed, so it is put back after the
            // cut.
            g.SetBlendMode(BlendMode::Over);
        });
    });
}

std::shared_ptr<const Image> HudArt::Ribbon(bool green) {
    // One slot for each colour, red first; a colour that is not asked for is not painted.
    static std::shared_ptr<const Image> slots[2];
    return Once(slots[green ? 1 : 0], [green] {
        constexpr int W = 980, H = 230;
        const Color base = green ? Color::Hex(0x3fbf4a) : Color::Hex(0xe8414b);
        const Color dark = ArtKit::Shade(base, 0.55f);
        const Color outline = ArtKit::Shade(base, 0.3f);
        Image img(W, H);
        Painter p(img);
        // Tails behind the band, each with a notch, and the fold that joins them.
        for (int side = 0; side < 2; ++side) {
            // Mirrors the shapes: the left tail starts at x = 10 and grows to 160, the right one
            // starts at 970 and grows back to 820. The band covers 110 to 870, so each tail runs
            // 50 pixels under it. The notch lies at y = 135, halfway between 70 and 200.
            const float s = side == 0 ? 1.0f : -1.0f;
            const float x0 = side == 0 ? 10.0f : W - 10.0f;
            const ArtKit::Points tail{{x0, 70},           {x0 + s * 150, 70}, {x0 + s * 150, 200},
                                      {x0, 200},          {x0 + s * 50, 135}};
            p.FillPolygon(tail, outline);
            const ArtKit::Points inner{{x0 + s * 12, 78},  {x0 + s * 144, 78}, {x0 + s * 144, 192},
                                       {x0 + s * 12, 192}, {x0 + s * 60, 135}};
            p.FillPolygon(inner, Paint::Linear({0, 78}, {0, 192}, {{0, ArtKit::Shade(base, 0.8f)}, {1, dark}}));
            // The top edge, at y = 170, is hidden by the band, which ends at 174. Only the dark
            // corner below stays visible.
            const ArtKit::Points fold{{x0 + s * 110, 170}, {x0 + s * 150, 200}, {x0 + s * 150, 170}};
            p.FillPolygon(fold, ArtKit::Shade(base, 0.35f));
        }
        const Rect band{110, 24, W - 220.0f, 150};
        ArtKit::SoftRect(p, {band.x, band.y + 10, band.width, band.height}, 22, 10, Color(0, 0, 0, 0.3f));
        p.FillRoundedRect({band.x - 4, band.y - 4, band.width + 8, band.height + 8}, 26, outline);
        p.FillRoundedRect(band, 22,
                          Paint::Linear({0, band.y}, {0, band.y + band.height},
                                        {{0, ArtKit::Lighten(base, 0.3f)}, {0.5f, base}, {1, ArtKit::Shade(base, 0.78f)}}));
        p.SetBlendMode(BlendMode::Atop);
        p.FillRoundedRect({band.x + 16, band.y + 8, band.width - 32, band.height * 0.36f}, 18,
                          Paint::Linear({0, band.y + 8}, {0, band.y + 8 + band.height * 0.36f},
                                        {{0, Color(1, 1, 1, 0.45f)}, {1, Color(1, 1, 1, 0.06f)}}));
        p.SetBlendMode(BlendMode::Over);
        // Stitching along both edges.
        for (float x = band.x + 30; x < band.x + band.width - 30; x += 28) {
            p.DrawLine({x, band.y + 14}, {x + 14, band.y + 14}, 3, Color(1, 1, 1, 0.35f));
            p.DrawLine({x, band.y + band.height - 14}, {x + 14, band.y + band.height - 14}, 3, Color(0, 0, 0, 0.18f));
        }
        return img;
    });
}

std::shared_ptr<const Image> HudArt::Star() {
    static std::shared_ptr<const Image> slot;
    return Once(slot, [] {
        constexpr int S = 220;
        const Vector2 c{110, 112};
        Image img(S, S);
        Painter p(img);
        const Color outline = Color::Hex(0x8a4b06);
        Image shadow(S, S);
        Painter(shadow).FillPolygon(ArtKit::Star({c.x, c.y + 8}, 100, 48, 5, -Pi / 2), Color::Black());
        ArtKit::DropShadow(p, shadow, {0, 2}, 6, 0.35f);
        // A darker star 7 pixels lower shows beneath the face and gives it thickness. In both
        // layers the smaller star leaves a rim of the outline colour. The angle -Pi / 2 turns the
        // first point straight up.
        p.FillPolygon(ArtKit::Star({c.x, c.y + 7}, 100, 48, 5, -Pi / 2), outline);
        p.FillPolygon(ArtKit::Star({c.x, c.y + 7}, 92, 43, 5, -Pi / 2), Color::Hex(0xd98a0b));
        p.FillPolygon(ArtKit::Star(c, 100, 48, 5, -Pi / 2), outline);
        p.FillPolygon(ArtKit::Star(c, 91, 43, 5, -Pi / 2),
                      Paint::Linear({0, c.y - 90}, {0, c.y + 80},
                                    {{0, Color::Hex(0xfff3a0)}, {0.45f, Color::Hex(0xffd23a)}, {1, Color::Hex(0xf5a20f)}}));
        // Atop paints only where the picture already has paint. The highlight is wider than the
        // star's upper point and would otherwise fill the empty gaps beside it.
        p.SetBlendMode(BlendMode::Atop);
        p.FillEllipse({c.x - 14, c.y - 30}, {46, 26}, Color(1, 1, 1, 0.35f));
        p.SetBlendMode(BlendMode::Over);
        p.FillEllipse({c.x - 30, c.y - 36}, {12, 7}, Color(1, 1, 1, 0.85f));
        return img;
    });
}

std::shared_ptr<const Image> HudArt::Sunburst() {
    static std::shared_ptr<const Image> slot;
    return Once(slot, [] {
        constexpr int S = 1024;
        const Vector2 c{S / 2.0f, S / 2.0f};
        Image img(S, S);
        Painter p(img);
        const int rays = 18;
        std::vector<std::vector<Vector2>> wedges;
        for (int i = 0; i < rays; ++i) {
            const float a = 2 * Pi * i / rays;
            // Rays are 20 degrees apart and reach 5.5 degrees to each side, so a ray of 11 degrees
            // is followed by a gap of 9. They are 520 long while the gradient ends at 512; even
            // the middle of a ray's straight end, at about 517.6, is fully transparent and shows
            // no edge.
            const float half = Pi / rays * 0.55f;
            wedges.push_back({c, {c.x + std::cos(a - half) * 520, c.y + std::sin(a - half) * 520},
                              {c.x + std::cos(a + half) * 520, c.y + std::sin(a + half) * 520}});
        }
        // All the rays go into one path, so they share a single gradient round the centre.
        p.FillPath(wedges, Paint::Radial(c, 512,
                                         {{0, Color::Hex(0xfff6c4, 0.75f)},
                                          {0.55f, Color::Hex(0xffe27a, 0.32f)},
                                          {1, Color::Hex(0xffe27a, 0)}}));
        // A glow over the point where the rays meet, faded to nothing at its own edge.
        p.FillCircle(c, 300, Paint::Radial(c, 300, {{0, Color::Hex(0xfffbe0, 0.8f)}, {1, Color::Hex(0xfff0a0, 0)}}));
        return img;
    });
}

std::shared_ptr<const Image> HudArt::VideoIcon() {
    static std::shared_ptr<const Image> slot;
    return Once(slot, [] {
        constexpr int S = 96;
        const Vector2 c{48, 48};
        Image img(S, S);
        Painter p(img);
        ArtKit::SoftCircle(p, {c.x, c.y + 4}, 38, 6, Color(0, 0, 0, 0.3f));
        p.FillCircle(c, 40, Color::White());
        p.FillCircle(c, 33, Color::Hex(0x2e9d3a));
        // Set to the right on purpose: it spans x from 37 to 67, but its centre of mass is at 47,
        // next to the disc's 48, so it looks centred.
        const Vector2 tri[] = {{c.x - 11, c.y - 17}, {c.x + 19, c.y}, {c.x - 11, c.y + 17}};
        p.FillPolygon(tri, Color::White());
        return img;
    });
}

std::shared_ptr<const Image> HudArt::IconDisc() {
    static std::shared_ptr<const Image> slot;
    return Once(slot, [] {
        constexpr int S = 260;
        const Vector2 c{130, 126};
        Image img(S, S);
        Painter p(img);
        ArtKit::SoftCircle(p, {c.x, c.y + 8}, 116, 12, Color(0, 0, 0, 0.22f));
        p.FillCircle(c, 118, Color::Hex(0xe2a862));
        // The gradient starts 30 pixels above the disc's centre, so the light seems to fall from
        // above. The lowest point of the disc is 140 from there, just inside the radius of 150.
        // The larger disc beneath shows as a rim of 8 pixels.
        p.FillCircle(c, 110, Paint::Radial({c.x, c.y - 30}, 150,
                                           {{0, Color::Hex(0xeaf6ff)}, {0.7f, Color::Hex(0xbfe1fb)}, {1, Color::Hex(0x97c8ef)}}));
        return img;
    });
}

}  // namespace Mintfall
