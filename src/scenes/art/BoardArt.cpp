/*
 * Paints the board's pictures from shapes and gradients, back to front, so later strokes cover the
 * ends and edges of earlier ones. The trays share one body painter and one row of wells. A match
 * tray takes two steps: a grey master is painted first, then a gradient map turns its grey levels
 * into a coin colour, so those levels are positions on a colour ramp rather than final tones. The
 * cracked crate is made from a finished crate picture and relies on its coordinates. Code that
 * switches the blend mode sets it back to Over before ordinary painting goes on.
 */
#include "scenes/art/BoardArt.h"

#include "scenes/art/ArtKit.h"
#include "scenes/art/CoinArt.h"
#include "scenes/art/GameArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Mintfall {

using namespace ArtNames;

namespace {

// In the two master pictures the value passed here picks a place on the ramp in TintStops, so
// changing it shifts which palette colour shows there.
Color Grey(float v, float a = 1) { return {v, v, v, a}; }

// A round recess for one coin.
void Well(Painter& p, Vector2 c, float r, Color base, Color light) {
    // The light disc is 1.5 px larger and 1.5 px lower, so its top meets the top of the recess and
    // its bottom shows 3 px below: for r = 25 the recess ends at c.y + 25 and the light at c.y +
    // 28.
    p.FillCircle({c.x, c.y + 1.5f}, r + 1.5f, ArtKit::WithAlpha(light, 0.8f));
    // The gradient centre lies 0.45 r below the middle. The top of the disc is then r + 0.45 r =
    // 1.45 r away, just where the darkest stop falls.
    p.FillCircle(c, r,
                 Paint::Radial({c.x, c.y + r * 0.45f}, r * 1.45f,
                               {{0, ArtKit::Lighten(base, 0.12f)}, {1, ArtKit::Shade(base, 0.72f)}}));
    // This ring fills the outer 5 px inside the edge and fades out at the centre's height, so the
    // shadow falls under the upper rim alone.
    p.StrokeCircle(c, r - 2.5f, 5.0f,
                   Paint::Linear({c.x, c.y - r}, {c.x, c.y + r},
                                 {{0, Color(0, 0, 0, 0.32f)}, {0.5f, Color(0, 0, 0, 0)}}));
    p.StrokeCircle(c, r, 1.5f, ArtKit::WithAlpha(ArtKit::Shade(base, 0.55f), 0.7f));
}

}  // namespace

// The wells sit at whole-pixel steps on one body, so most of them land on
// exactly the same pixels underneath, and painting is deterministic: where the
// block under a well matches the block under the last one painted, that one's
// result is copied instead, pixel for pixel the same. The rounded ends differ
// and are painted.
void BoardArt::WellRow(Painter& p, int slots, float cy, float r, Color base, Color light, bool reuseRepeats) {
    // The reuse below reads and writes the painter's image directly. Copied pixels replace what is
    // there instead of being blended with it.
    Image& img = p.Target();
    // Every pixel a well can touch, with room to spare, and no overlap between neighbours.
    const int reach = static_cast<int>(std::ceil(r)) + 4;
    // For r = 25, reach is 29 and the block is 58 px wide. With cy = 48 it covers rows 19 to 78,
    // enough for the lit edge that ends 28 px below the centre. Rows are clamped to the image
    // here; columns are checked for each well instead.
    const int y0 = std::max(0, static_cast<int>(std::floor(cy)) - reach);
    const int y1 = std::min(img.height, static_cast<int>(std::ceil(cy)) + reach + 2);
    const int w = 2 * reach;
    // With a pitch smaller than the block, a block would take in pixels of the neighbouring wells
    // and copying it would carry them along. Such a row is painted well by well.
    const bool separate = reuseRepeats && GameArt::SlotPitch >= w;
    std::vector<Engine::Color32> before, lastBefore, lastAfter;
    // Packs the block row by row, so row y starts at (y - y0) * w, which is the index the copy
    // back uses. The caller must have checked that x0 to x0 + w lies inside the image.
    auto read = [&](int x0, std::vector<Engine::Color32>& out) {
        out.clear();
        for (int y = y0; y < y1; ++y) out.insert(out.end(), &img.At(x0, y), &img.At(x0, y) + w);
    };
    for (int i = 0; i < slots; ++i) {
        const float cx = BoardArt::TrayMargin + GameArt::SlotPitch * (i + 0.5f);
        const int x0 = static_cast<int>(cx) - reach;
        // A centre between pixels is painted afresh, as x0 drops the fraction and the block would
        // no longer sit the same way round the well. An odd pitch such as 61 gives 24 + 30.5 =
        // 54.5 and turns reuse off for the row.
        const bool reusable = separate && cx == std::floor(cx) && x0 >= 0 && x0 + w <= img.width;
        if (reusable) {
            read(x0, before);
            // lastBefore starts out empty, so the first usable well finds no match and is painted.
            // A copied well leaves both saved blocks alone, and the next one is compared with the
            // last painted well.
            if (before == lastBefore) {
                for (int y = y0; y < y1; ++y)
                    std::copy_n(&lastAfter[static_cast<size_t>(y - y0) * w], w, &img.At(x0, y));
                continue;
            }
        }
        Well(p, {cx, cy}, r, base, light);
        if (reusable) {
            // The pixels from before painting must be kept together with the result read next,
            // because the pair says which background leads to which picture. Swapping also hands
            // the old buffer back for the next read.
            lastBefore.swap(before);
            read(x0, lastAfter);
        }
    }
}

namespace {

// The chunky rounded body shared by the trays: a darker base for thickness, a
// top-lit face, a bright upper lip and a firm outline.
void TrayBody(Painter& p, Rect body, float radius, Color top, Color bottom, Color base, Color outline) {
    // The shadow ends at the same height as the base, 7 px below the body, and its fade shows
    // beyond that. Callers leave 12 px under the body for base, outline and fade; a body that
    // fills the image would have them cut off.
    ArtKit::SoftRect(p, {body.x, body.y + 11, body.width, body.height - 4}, radius, 10, Color(0, 0, 0, 0.3f), 12);
    p.FillRoundedRect({body.x, body.y + 7, body.width, body.height}, radius, base);
    p.StrokeRoundedRect({body.x, body.y + 7, body.width, body.height}, radius, 3, outline);
    p.FillRoundedRect(body, radius, Paint::Linear({0, body.y}, {0, body.y + body.height}, {{0, top}, {1, bottom}}));
    // The lip is inset by 3 px and its radius is reduced by the same 3 px, which keeps its corners
    // concentric with the body's. It fades out after 30% of the height, about 26 px on an 88 px
    // body.
    p.StrokeRoundedRect({body.x + 3, body.y + 3, body.width - 6, body.height - 6}, radius - 3, 2.5f,
                        Paint::Linear({0, body.y}, {0, body.y + body.height},
                                      {{0, Color(1, 1, 1, 0.9f)}, {0.3f, Color(1, 1, 1, 0)}}));
    // Stroked last, because the outline is centred on the edge and its inner half would otherwise
    // be covered by the face.
    p.StrokeRoundedRect(body, radius, 3, outline);
}

}  // namespace

Image BoardArt::MatchTrayMaster() {
    const int slots = GameArt::MatchTraySlots;
    const int w = slots * GameArt::SlotPitch + 2 * BoardArt::TrayMargin;
    const int h = BoardArt::TrayHeight;
    Image img(w, h);
    Painter p(img);
    const Rect body{4, 4, w - 8.0f, h - 16.0f};
    // The body carries the colour; the wells map to a pale tint of it, so the
    // coins of that very colour stand out where they sit.
    TrayBody(p, body, 40, Grey(0.56f), Grey(0.4f), Grey(0.24f), Grey(0.08f));
    const float cy = body.y + body.height * 0.5f;
    // A well's floor runs from 0.912 (0.9 lightened) down to 0.648 (0.9 * 0.72) before its inner
    // shadow. Both lie above the ramp's 0.62 stop for the plain face colour, while the body's 0.56
    // to 0.4 lies below it.
    BoardArt::WellRow(p, slots, cy, 25, Grey(0.9f), Grey(0.98f));
    return img;
}

Image BoardArt::MatchTrayFrontMaster() {
    const int w = GameArt::MatchTraySlots * GameArt::SlotPitch + 2 * BoardArt::TrayMargin;
    const int h = BoardArt::MatchFrontHeight;
    Image img(w, h);
    Painter p(img);
    // The lip is 48 - 14 = 34 px high, so the radius of 17 makes its ends full half circles.
    // MatchTrayFront repeats the 6 and the 14 to find its middle; change them together.
    const Rect lip{4, 6, w - 8.0f, h - 14.0f};
    p.FillRoundedRect({lip.x, lip.y + 5, lip.width, lip.height}, 17, Grey(0.34f));
    p.StrokeRoundedRect({lip.x, lip.y + 5, lip.width, lip.height}, 17, 3, Grey(0.12f));
    p.FillRoundedRect(lip, 17, Paint::Linear({0, lip.y}, {0, lip.y + lip.height}, {{0, Grey(0.92f)}, {1, Grey(0.6f)}}));
    p.SetBlendMode(BlendMode::Atop);
    p.FillRoundedRect({lip.x + 14, lip.y + 4, lip.width - 28, 7}, 3.5f, Grey(1, 0.75f));
    // Atop keeps the existing alpha and would drop the outer half of the outline along the top,
    // where nothing has been painted yet.
    p.SetBlendMode(BlendMode::Over);
    p.StrokeRoundedRect(lip, 17, 3, Grey(0.12f));
    return img;
}

namespace {

// Stops for turning grey into one coin colour, placed to suit the levels used in the masters. The
// body's top at 0.56 lies (0.56 - 0.38) / 0.24 = 75% of the way from rim to face colour. Black
// maps to the first stop with its alpha kept, so the tray's soft shadow takes on the colour's dark
// tone.
std::vector<Engine::GradientStop> TintStops(int colorIndex) {
    const CoinPalette& pal = GameArt::Palette(colorIndex);
    return {{0, ArtKit::Shade(pal.dark, 0.55f)},
            {0.38f, pal.rim},
            {0.62f, pal.face},
            {0.86f, ArtKit::Lighten(pal.face, 0.45f)},
            {1, Color::White()}};
}

// Deterministic scatter for grain and blades, so the art is the same every run.
float Hash(int i) {
    // Unsigned arithmetic wraps, which the mixing depends on. The added constant keeps index 0
    // from staying 0 through all the steps. The low 24 bits are kept, which a float holds exactly,
    // so the result runs from 0 to 1 with both ends possible.
    uint32_t x = static_cast<uint32_t>(i) * 2654435761u + 0x9E3779B9u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return (x & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

}  // namespace

// Painted straight in its final colours, with no grey master in between. The width follows from
// the slot count plus a margin on both sides, so the row of wells ends up centred.
Image BoardArt::MainTray(int slots) {
    const int w = slots * GameArt::SlotPitch + 2 * TrayMargin;
    const int h = TrayHeight;
    Image img(w, h);
    Painter p(img);
    const Rect body{4, 4, w - 8.0f, h - 16.0f};
    TrayBody(p, body, 40, Color::Hex(0xF7F9FF), Color::Hex(0xC9D3EA), Color::Hex(0x8692B4), Color::Hex(0x465273));
    const float cy = body.y + body.height * 0.5f;
    BoardArt::WellRow(p, slots, cy, 25, Color::Hex(0xA9B7D6), Color::White());
    return img;
}

Image BoardArt::Slot() {
    Image img(64, 64);
    Painter p(img);
    // Centred one pixel high to make room for the lit edge below: the recess starts at y = 31 - 27
    // = 4 and the light ends at 31 + 1.5 + 28.5 = 61 of 64.
    Well(p, {32, 31}, 27, Color::Hex(0xA9B7D6), Color::White());
    return img;
}

Image BoardArt::OverflowSlot() {
    // Larger than a coin, so the ring shows around whatever colour sits on it.
    Image img(88, 88);
    Painter p(img);
    const Vector2 c{44, 44};
    p.FillCircle(c, 43, Color(1, 0.2f, 0.25f, 0.35f));
    // White covers radii 33.5 to 42.5 and the red on top covers 35 to 41, which leaves a 1.5 px
    // white border on both sides of the red.
    p.StrokeCircle(c, 38, 9, Color::White());
    p.StrokeCircle(c, 38, 6, Color::Hex(0xe0162b));
    return img;
}

// Expects the picture from MatchTrayMaster. The master is left unchanged, so one can serve for all
// the colours.
Image BoardArt::MatchTray(int colorIndex, const Image& master) {
    return ArtKit::GradientMap(master, TintStops(colorIndex));
}

Image BoardArt::MatchTrayFront(int colorIndex, const Image& master) {
    Image img = ArtKit::GradientMap(master, TintStops(colorIndex));
    // The colour's symbol at both ends, for players who cannot rely on hue.
    constexpr int B = 32;
    // The symbol needs a transparent layer of its own: some symbols erase parts of themselves,
    // which would punch holes in the lip if drawn on it directly. The shadow is made from this
    // layer too.
    Image badge(B, B);
    Painter bp(badge);
    CoinArt::DrawSymbol(bp, colorIndex, {B * 0.5f, B * 0.5f}, 11, Color::White());
    Painter p(img);
    // The middle of the lip as laid out in MatchTrayFrontMaster: 6 + 34 / 2 = 23.
    const float cy = 6 + (MatchFrontHeight - 14) * 0.5f;
    for (float x : {30.0f, img.width - 30.0f}) {
        // Rounded so that the badge lands on whole pixels; the left one goes to 30 - 16 = 14 and
        // 23 - 16 = 7.
        const Vector2 at{std::round(x - B * 0.5f), std::round(cy - B * 0.5f)};
        ArtKit::DropShadow(p, badge, at + Vector2{0, 1.5f}, 1.5f, 0.6f, GameArt::Palette(colorIndex).dark);
        ArtKit::Composite(p, badge, at);
    }
    return img;
}

namespace {
// Shared by both crate pictures, so the broken edges match the outlines of the intact crate.
const Color CrateOutline = Color::Hex(0x4A2A10);
}

Image BoardArt::Crate() {
    constexpr int S = 256;
    Image img(S, S);
    Painter p(img);
    const Color outline = CrateOutline;
    const Color woodLight = Color::Hex(0xE9B06A);
    const Color woodMid = Color::Hex(0xC98A45);
    const Color woodDark = Color::Hex(0x9A5E26);

    // The shadow's rectangle ends at y = 248, 3 px below the frame's outer edge at 226 + 19 = 245,
    // so it shows mainly underneath.
    ArtKit::SoftRect(p, {18, 26, 220, 222}, 26, 14, Color(0, 0, 0, 0.35f), 16);

    // Inner boards behind the frame.
    const Rect inner{40, 40, 176, 176};
    p.FillRoundedRect(inner, 6, Color::Hex(0x6B3C17));
    for (int i = 0; i < 3; ++i) {
        // A third of the height is about 58.7 px. Each plank is 4 px shorter and starts 2 px in,
        // so the dark fill shows through as 4 px gaps between the boards.
        const float y = inner.y + i * (inner.height / 3) + 2;
        const Rect plank{inner.x, y, inner.width, inner.height / 3 - 4};
        p.FillRoundedRect(plank, 4,
                          Paint::Linear({0, plank.y}, {0, plank.y + plank.height},
                                        {{0, ArtKit::Lighten(woodMid, 0.12f)}, {1, woodDark}}));
        // A few grain lines per plank.
        for (int g = 0; g < 3; ++g) {
            Points grain;
            // The index differs for all nine lines. Lines are 14 px apart, and up to 4 px of
            // scatter plus a wave of 1.6 px either way cannot make two of them meet.
            const float gy = plank.y + 10 + g * 14 + Hash(i * 7 + g) * 4;
            for (int k = 0; k <= 12; ++k) {
                const float x = plank.x + 8 + k * (plank.width - 16) / 12;
                grain.push_back({x, gy + std::sin(k * 0.9f + i + g) * 1.6f});
            }
            p.DrawPolyline(grain, 2, ArtKit::WithAlpha(outline, 0.22f));
        }
    }
    // Diagonal brace.
    p.DrawLine({58, 198}, {198, 58}, 46, outline);
    // The gradient runs at right angles to the brace, so the light changes across its width. It is
    // about 136 px long against a 38 px brace, so just the part from about 0.36 to 0.64 is seen.
    // The wider dark line beneath leaves 4 px of outline on both sides.
    p.DrawLine({58, 198}, {198, 58}, 38,
               Paint::Linear({80, 80}, {176, 176}, {{0, woodLight}, {1, woodMid}}));
    p.DrawLine({70, 180}, {180, 70}, 3, Color(1, 1, 1, 0.3f));

    // Frame.
    const Rect frame{30, 30, 196, 196};
    // The stroke is centred on the rectangle and covers 11 to 49 on the left side, hiding the edge
    // of the boards at 40. The wood on top covers 15 to 45. This must come after boards and brace.
    p.StrokeRoundedRect(frame, 18, 38, outline);
    p.StrokeRoundedRect(frame, 18, 30,
                        Paint::Linear({0, 12}, {0, 244}, {{0, woodLight}, {0.55f, woodMid}, {1, woodDark}}));
    p.StrokeRoundedRect({18, 18, 220, 220}, 28, 2.5f, Color(1, 1, 1, 0.35f));
    // Metal corner plates with nails.
    for (Vector2 corner : {Vector2{30, 30}, Vector2{226, 30}, Vector2{30, 226}, Vector2{226, 226}}) {
        p.FillRoundedRect({corner.x - 18, corner.y - 18, 36, 36}, 9, outline);
        p.FillRoundedRect({corner.x - 15, corner.y - 15, 30, 30}, 7,
                          Paint::Linear({0, corner.y - 15}, {0, corner.y + 15},
                                        {{0, Color::Hex(0xD7DEE6)}, {1, Color::Hex(0x7C8794)}}));
        DiscShading nail;
        nail.bulge = 1;
        p.FillShadedDisc(corner, 5, Color::Hex(0x8A939E), nail);
    }
    // Nails along the frame sides.
    for (float t : {0.5f}) {
        // Each value of t places four nails, one per side, on the middle line of the frame: 0.5
        // gives 30 + 98 = 128.
        const float m = 30 + 196 * t;
        for (Vector2 n : {Vector2{m, 30}, Vector2{m, 226}, Vector2{30, m}, Vector2{226, m}}) {
            DiscShading nail;
            nail.bulge = 1;
            p.FillCircle(n, 6, outline);
            p.FillShadedDisc(n, 4.5f, Color::Hex(0x8A939E), nail);
        }
    }

    return img;
}

Image BoardArt::CrackedCrate(const Image& crate) {
    // Works on a copy, so the caller's crate stays whole. The points below are in Crate's 256 px
    // layout and must move with it.
    Image img = crate;
    Painter p(img);
    const Color outline = CrateOutline;
    {
        // A chipped corner and splits through boards and brace.
        p.SetBlendMode(BlendMode::Erase);
        // The notch starts at y = 6, above the frame's outer edge at 11, so it opens to the
        // outside. It reaches down to 40, while the frame's stroke goes on to 49, so the frame is
        // not cut through.
        const Points chip = {{88, 6}, {160, 6}, {152, 26}, {138, 40}, {124, 30}, {108, 38}, {98, 24}};
        p.FillPolygon(chip, Color::White());
        // The edge line follows the notch's lower corners and is left open at the top. It has to
        // be drawn in Over, since in Erase it would widen the hole instead.
        p.SetBlendMode(BlendMode::Over);
        p.DrawPolyline(Points{{88, 12}, {98, 24}, {108, 38}, {124, 30}, {138, 40}, {152, 26}, {158, 12}}, 5, outline);
        // Three cracks start from one point of impact at (128, 118), two more branch off at
        // corners of the first and second, and the last stands alone. Moving a shared point means
        // changing it in each list that has it.
        const Points cracks[] = {
            {{128, 118}, {112, 96}, {120, 78}, {100, 60}, {104, 42}},
            {{128, 118}, {152, 132}, {150, 156}, {176, 172}, {184, 200}},
            {{128, 118}, {100, 136}, {78, 132}, {60, 152}},
            {{112, 96}, {88, 92}},
            {{150, 156}, {134, 178}},
            {{54, 40}, {70, 64}, {62, 86}},
        };
        for (const Points& crack : cracks) {
            // At scale 1 this merely shifts the crack right and down. Painted before the dark
            // line, the pale copy shows just along its lower right edge, like a lit broken edge.
            Points lit = ArtKit::Place(crack, {1.5f, 2}, 1);
            p.DrawPolyline(lit, 3.5f, Color(1, 0.9f, 0.7f, 0.45f));
            p.DrawPolyline(crack, 4.5f, Color::Hex(0x2E1806));
        }
        p.SetBlendMode(BlendMode::Atop);
        // The gradient reaches zero at the circle's own radius of 60, so the darkening has no
        // visible border.
        p.FillCircle({128, 118}, 60, Paint::Radial({128, 118}, 60, {{0, Color(0, 0, 0, 0.2f)}, {1, Color(0, 0, 0, 0)}}));
        p.SetBlendMode(BlendMode::Over);
    }
    return img;
}

namespace {

// The heights are in image coordinates and not relative to a shape, so callers pass roughly the
// top and bottom of what they stroke.
Paint Steel(float y0, float y1) {
    return Paint::Linear({0, y0}, {0, y1},
                         {{0, Color::Hex(0xE4EAF1)}, {0.45f, Color::Hex(0xA4B0BF)}, {1, Color::Hex(0x5E6B7C)}});
}

void Bar(Painter& p, Vector2 a, Vector2 b, float width, Color outline) {
    p.DrawLine(a, b, width + 5, outline);
    // Lit from the left: a horizontal gradient across a vertical bar.
    const bool vertical = std::fabs(b.x - a.x) < std::fabs(b.y - a.y);
    // The gradient is placed from point a alone, so a bar should run straight up or across; a
    // slanted one would drift out of its shading. A 9 px bar at x = 56 is shaded from 51.5 to 60.5
    // and is brightest near 54.7.
    const Paint shade = vertical ? Paint::Linear({a.x - width / 2, 0}, {a.x + width / 2, 0},
                                                 {{0, Color::Hex(0x7E8A9A)}, {0.35f, Color::Hex(0xEEF3F8)},
                                                  {1, Color::Hex(0x69768A)}})
                                 : Steel(a.y - width / 2, a.y + width / 2);
    p.DrawLine(a, b, width, shade);
}

void Rivet(Painter& p, Vector2 at, float r, Color outline) {
    p.FillCircle(at, r + 2.5f, outline);
    DiscShading s;
    s.bulge = 1;
    s.specular = 0.7f;
    p.FillShadedDisc(at, r, Color::Hex(0xAEB8C5), s);
}

}  // namespace

Image BoardArt::Cage() {
    constexpr int S = 256;
    Image img(S, S);
    Painter p(img);
    const Color outline = Color::Hex(0x27303B);
    // A faint inside so the cage reads as a space the coins are in.
    p.FillRoundedRect({20, 20, 216, 216}, 40, Color(0.1f, 0.14f, 0.22f, 0.22f));
    for (int i = 0; i < 5; ++i) {
        // Five bars split 216 px into six steps of 36, at 56, 92, 128, 164 and 200. Their ends at
        // 26 and 230 disappear under the frame, whose inner edge is at 32. The rivet loop below
        // repeats this formula and must stay in step with it.
        const float x = 20 + 216.0f * (i + 1) / 6;
        Bar(p, {x, 26}, {x, 230}, 9, outline);
    }
    Bar(p, {26, 128}, {230, 128}, 9, outline);
    const Rect frame{20, 20, 216, 216};
    p.StrokeRoundedRect(frame, 40, 24, outline);
    p.StrokeRoundedRect(frame, 40, 18, Steel(8, 248));
    p.StrokeRoundedRect({14, 14, 228, 228}, 46, 2, Color(1, 1, 1, 0.5f));
    for (int i = 0; i < 5; ++i) {
        const float x = 20 + 216.0f * (i + 1) / 6;
        Rivet(p, {x, 20}, 5, outline);
        Rivet(p, {x, 236}, 5, outline);
        Rivet(p, {x, 128}, 4.5f, outline);
    }
    Rivet(p, {20, 128}, 5, outline);
    Rivet(p, {236, 128}, 5, outline);
    return img;
}

Image BoardArt::CageGate() {
    constexpr int W = 160, H = 200;
    Image img(W, H);
    Painter p(img);
    const Color outline = Color::Hex(0x27303B);
    // Door frame with bars.
    const Rect door{16, 14, 128, 172};
    for (int i = 0; i < 3; ++i) {
        // The bars stand at 48, 80 and 112. They end 6 px inside the door rectangle, where the 20
        // px frame stroke reaches 10 px in and covers them.
        const float x = door.x + door.width * (i + 1) / 4;
        Bar(p, {x, door.y + 6}, {x, door.y + door.height - 6}, 8, outline);
    }
    p.StrokeRoundedRect(door, 22, 20, outline);
    p.StrokeRoundedRect(door, 22, 14, Steel(door.y - 8, door.y + door.height + 8));
    // Padlock hanging on the middle.
    const Vector2 c{W * 0.5f, 112};
    // Angles grow clockwise on screen, so the sweep from Pi to 2 Pi passes over the top. The
    // shackle's ends sit at c.y - 18, 2 px below the top of the lock body, which is painted later
    // and hides them.
    p.DrawPolyline(ArtKit::Arc({c.x, c.y - 18}, 19, Pi, 2 * Pi, 20), 13, outline);
    p.DrawPolyline(ArtKit::Arc({c.x, c.y - 18}, 19, Pi, 2 * Pi, 20), 8, Steel(c.y - 44, c.y - 14));
    const Rect body{c.x - 32, c.y - 20, 64, 54};
    ArtKit::SoftRect(p, {body.x, body.y + 4, body.width, body.height}, 12, 8, Color(0, 0, 0, 0.45f));
    p.FillRoundedRect({body.x - 3, body.y - 3, body.width + 6, body.height + 6}, 15, outline);
    p.FillRoundedRect(body, 12,
                      Paint::Linear({0, body.y}, {0, body.y + body.height},
                                    {{0, Color::Hex(0xFFE27A)}, {0.5f, Color::Hex(0xF5B428)}, {1, Color::Hex(0xC27A0E)}}));
    p.FillRoundedRect({body.x + 8, body.y + 5, body.width - 16, 8}, 4, Color(1, 1, 1, 0.55f));
    p.FillCircle({c.x, c.y + 2}, 7, Color::Hex(0x5A3606));
    // The slot starts inside the round hole, where the circle is still wider than the slot's 8 px,
    // so the two read as one keyhole.
    p.FillPolygon(Points{{c.x - 4, c.y + 4}, {c.x + 4, c.y + 4}, {c.x + 6, c.y + 20}, {c.x - 6, c.y + 20}},
                  Color::Hex(0x5A3606));
    return img;
}

Image BoardArt::Grass(bool big) {
    const int w = big ? 224 : 144;
    const int h = big ? 160 : 104;
    Image img(w, h);
    Painter p(img);
    const Color outline = Color::Hex(0x1F5E16);
    const Color baseCol = Color::Hex(0x3C9A28);
    const Color tipCol = Color::Hex(0xB4E650);
    const int blades = big ? 11 : 7;
    const float groundY = h - 14.0f;
    // Back blades first: every other blade is a darker one behind.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < blades; ++i) {
            // Pass 0 takes the even blades and pass 1 the odd ones: of 11 blades, 6 stand behind
            // and 5 in front.
            if ((i % 2) != pass) continue;
            const float t = (i + 0.5f) / blades;
            const float spread = (t - 0.5f) * 2;
            const float bx = w * 0.5f + spread * w * 0.3f;
            // Spread runs from about -0.91 to 0.91 for 11 blades, so length drops towards the
            // sides and lean grows outwards. Length, lean and width use different Hash indices so
            // that they vary separately, and the 50 gives small tufts lengths of their own.
            const float len = h * (0.62f + 0.3f * (1 - std::fabs(spread)) + 0.08f * Hash(i + (big ? 0 : 50)));
            const float lean = spread * 0.8f + (Hash(i * 3 + 1) - 0.5f) * 0.3f;
            const Vector2 tip{bx + lean * len * 0.55f, groundY - len};
            const float bw = (big ? 13.0f : 10.0f) * (0.85f + 0.3f * Hash(i * 5 + 2));
            const Vector2 ctrl{bx + lean * len * 0.1f, groundY - len * 0.55f};
            Points blade = ArtKit::Quadratic({bx - bw, groundY}, {ctrl.x - bw * 0.5f, ctrl.y}, tip, 14);
            Points back = ArtKit::Quadratic(tip, {ctrl.x + bw * 0.7f, ctrl.y}, {bx + bw, groundY}, 14);
            // The right edge starts at the tip, which already ends the left edge, so its first
            // point is skipped.
            blade.insert(blade.end(), back.begin() + 1, back.end());
            const float shade = pass == 0 ? 0.78f : 1.0f;
            // Stroked before the fill, which then covers the inner half and leaves 2.5 px of
            // outline around the blade.
            p.DrawPolyline(blade, 5, outline, true);
            p.FillPolygon(blade, Paint::Linear({0, groundY}, {0, tip.y},
                                               {{0, ArtKit::Shade(baseCol, shade)}, {1, ArtKit::Shade(tipCol, shade)}}));
            // A light stroke down one side of the blade.
            const Points shine = ArtKit::Quadratic({bx - bw * 0.3f, groundY - 6}, {ctrl.x - bw * 0.1f, ctrl.y},
                                                   Vector2::Lerp(tip, {bx, groundY}, 0.12f), 10);
            p.DrawPolyline(shine, 2.5f, Color(1, 1, 0.8f, 0.35f));
        }
    }
    // A mound of turf hides where the blades meet the ground.
    const Vector2 mc{w * 0.5f, groundY + 2};
    // Must come after the blades, whose feet it covers. In the big tuft they stay within about 76
    // px of the middle, and the turf reaches 98 px.
    p.FillEllipse(mc, {w * 0.44f + 3, 15}, outline);
    p.FillEllipse(mc, {w * 0.44f, 12},
                  Paint::Linear({0, mc.y - 12}, {0, mc.y + 12}, {{0, Color::Hex(0x5DBB35)}, {1, Color::Hex(0x2F7D1F)}}));
    return img;
}

}  // namespace Mintfall
