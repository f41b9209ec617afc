/*
 * Paints shapes, paths, gradients and scaled images into small pictures and checks the pixels.
 * Expected results come from geometry instead of stored pictures: total alpha against a shape's
 * area, single pixels against a signed distance, or one drawing against another. A Painter writes
 * straight into the image it was made for, and its blend mode and feather stay in force until
 * changed, so the order of calls within a test matters. Pixel (x, y) has its centre at (x + 0.5, y
 * + 0.5), with y growing downwards.
 */
#include "engine/Image.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

using namespace Engine;

namespace {

// Sum of alpha over the image, in pixels: the painted area for opaque paint.
float CoveredArea(const Image& img) {
    // A half-covered pixel adds about 0.5, so soft edges count by the share they cover.
    float sum = 0;
    for (const Color32& p : img.pixels) sum += p.a / 255.0f;
    return sum;
}

}  // namespace

TEST(ImageTest, ShapesCoverTheirAreaWithSoftEdges) {
    struct Case {
        const char* name;
        float expectedArea;
        void (*draw)(Painter&);
    };
    // A rounded rectangle loses (4 - pi)r² at its corners. A rounded ring's area is the length of
    // its centre line times its width: the perimeter, less 8r for the shortened sides, plus 2 × pi
    // × r for the arcs. A stroke reaches half its width to either side, so the ring of radius 20
    // and width 4 spans 18 to 22.
    const Case cases[] = {
        {"circle", 3.14159265f * 20 * 20, [](Painter& p) { p.FillCircle({32, 32}, 20, Color::White()); }},
        {"ellipse", 3.14159265f * 24 * 10, [](Painter& p) { p.FillEllipse({32, 32}, {24, 10}, Color::White()); }},
        {"ring", 3.14159265f * (22 * 22 - 18 * 18),
         [](Painter& p) { p.StrokeCircle({32, 32}, 20, 4, Color::White()); }},
        {"rounded rect", 40 * 30 - (4 - 3.14159265f) * 8 * 8,
         [](Painter& p) { p.FillRoundedRect({10.5f, 12.25f, 40, 30}, 8, Color::White()); }},
        {"fractional square", 5 * 4,
         [](Painter& p) {
             // Columns 2 and 7 are half covered and 3 to 6 fully, so each of the four rows adds 5.
             const Vector2 sq[] = {{2.5f, 2}, {7.5f, 2}, {7.5f, 6}, {2.5f, 6}};
             p.FillPolygon(sq, Color::White());
         }},
        {"concave L", 40 * 10 + 10 * 30,
         [](Painter& p) {
             const Vector2 l[] = {{10.5f, 10.3f}, {20.5f, 10.3f}, {20.5f, 40.3f}, {50.5f, 40.3f}, {50.5f, 50.3f}, {10.5f, 50.3f}};
             p.FillPolygon(l, Color::White());
         }},
        {"rounded ring", (2 * (40 + 30) - 8 * 8 + 2 * 3.14159265f * 8) * 4,
         [](Painter& p) { p.StrokeRoundedRect({10.5f, 12.25f, 40, 30}, 8, 4, Color::White()); }},
        {"square ring", (2 * (40 + 30) - 8 * 1.0f + 2 * 3.14159265f * 1.0f) * 6,
         [](Painter& p) { p.StrokeRoundedRect({10, 12, 40, 30}, 1, 6, Color::White()); }},
        {"feathered disc", 3.14159265f * 16 * 16 + 3.14159265f * 8 * 8 / 12,
         [](Painter& p) {
             // A feather of 8 fades alpha linearly from 4 inside the edge to 4 outside. The outer
             // part of the fade lies on a longer circle than the inner one, which adds pi × 8² /
             // 12 to the plain disc.
             p.SetFeather(8);
             p.FillCircle({32, 32}, 16, Color::White());
         }},
        {"capsule", 40 * 8 + 3.14159265f * 4 * 4, [](Painter& p) { p.DrawLine({12, 32}, {52, 32}, 8, Color::White()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image img(64, 64);
        Painter painter(img);
        c.draw(painter);
        // One per cent for the approximated edges, plus half a pixel so that small shapes are not
        // held to the rounding of single alphas.
        EXPECT_NEAR(CoveredArea(img), c.expectedArea, c.expectedArea * 0.01f + 0.5f);
        int partial = 0;
        for (const Color32& px : img.pixels) partial += px.a > 0 && px.a < 255;
        if (std::string(c.name) != "fractional square") {
            EXPECT_GT(partial, 0) << "edges are anti-aliased";
        }
    }
}

TEST(ImageTest, PolygonFillRulesAndHoles) {
    // Outer square and inner square wound the same way: non-zero fills the
    // hole, even-odd leaves it empty; the inner one reversed is a hole for both.
    const std::vector<Vector2> outer = {{8, 8}, {56, 8}, {56, 56}, {8, 56}};
    const std::vector<Vector2> inner = {{24, 24}, {40, 24}, {40, 40}, {24, 40}};
    // Walking the same corners backwards flips the winding, so under the non-zero rule the two
    // contours cancel inside the inner square.
    const std::vector<Vector2> innerReversed(inner.rbegin(), inner.rend());
    struct Case {
        std::vector<std::vector<Vector2>> contours;
        FillRule rule;
        bool holeEmpty;
    };
    const Case cases[] = {{{outer, inner}, FillRule::NonZero, false},
                          {{outer, inner}, FillRule::EvenOdd, true},
                          {{outer, innerReversed}, FillRule::NonZero, true}};
    for (const Case& c : cases) {
        Image img(64, 64);
        Painter(img).FillPath(c.contours, Color::White(), c.rule);
        EXPECT_EQ(img.At(10, 10).a, 255);
        EXPECT_EQ(img.At(32, 32).a, c.holeEmpty ? 0 : 255);
        // 48 × 48 = 2304 for the full square and 2048 without the hole. The corners lie on whole
        // pixels, so hardly any tolerance is needed.
        EXPECT_NEAR(CoveredArea(img), c.holeEmpty ? 48 * 48 - 16 * 16 : 48 * 48, 1.0f);
    }
}

TEST(ImageTest, BlendModesComposeStraightAlphaCorrectly) {
    Image img(4, 1);
    img.At(0, 0) = {255, 255, 255, 255};  // opaque white
    img.At(1, 0) = {0, 0, 0, 0};          // transparent
    img.At(2, 0) = {255, 0, 0, 255};
    img.At(3, 0) = {0, 0, 0, 0};
    Painter p(img);
    const Paint halfBlue = Color(0, 0, 1, 0.5f);
    // With corner radius 0 and whole-number bounds this covers exactly pixels 0 and 1, with no
    // soft edge to disturb the expected values.
    p.FillRoundedRect({0, 0, 2, 1}, 0, halfBlue);
    // Over white: an even mix. Over nothing: the colour itself at half alpha,
    // not a darkened blue.
    EXPECT_EQ(img.At(0, 0), Color32(128, 128, 255, 255));
    EXPECT_EQ(img.At(1, 0), Color32(0, 0, 255, 128));

    p.SetBlendMode(BlendMode::Atop);
    // Covers one painted and one empty pixel: the first takes the new colour, the second has to
    // stay empty.
    p.FillRoundedRect({2, 0, 2, 1}, 0, Color(0, 1, 0, 1));
    EXPECT_EQ(img.At(2, 0), Color32(0, 255, 0, 255));
    EXPECT_EQ(img.At(3, 0).a, 0) << "atop never paints where nothing is";

    p.SetBlendMode(BlendMode::Erase);
    p.FillRoundedRect({0, 0, 1, 1}, 0, Color(1, 1, 1, 0.25f));
    // Pixel 0 was still opaque after the blue, so a quarter erased leaves 255 × 0.75 = 191.
    EXPECT_EQ(img.At(0, 0).a, 191);
    EXPECT_EQ(img.At(0, 0).b, 255) << "erasing keeps the colour";
}

TEST(ImageTest, ShapesMatchTheirDistanceFieldPixelByPixel) {
    // Shapes skip the distance field where they know the answer (outside, in
    // a fill's middle, in a stroke's band and hole); every pixel must still
    // get the coverage its distance gives. Some cases hang over the border.
    struct Case {
        const char* name;
        float feather;
        void (*draw)(Painter&);
        // Signed distance to the shape's edge in pixels, negative inside. A plain function pointer
        // cannot capture anything, so each one repeats the numbers of its draw call, and the two
        // must be changed together.
        float (*distance)(float x, float y);
    };
    const Case cases[] = {
        {"circle", 1, [](Painter& p) { p.FillCircle({30.3f, 31.7f}, 20.2f, Color::White()); },
         [](float x, float y) { return std::hypot(x - 30.3f, y - 31.7f) - 20.2f; }},
        {"feathered circle over the edge", 6, [](Painter& p) { p.FillCircle({4.5f, 40}, 18, Color::White()); },
         [](float x, float y) { return std::hypot(x - 4.5f, y - 40) - 18; }},
        {"ring", 1, [](Painter& p) { p.StrokeCircle({32.4f, 30.1f}, 20, 7.3f, Color::White()); },
         [](float x, float y) { return std::fabs(std::hypot(x - 32.4f, y - 30.1f) - 20) - 3.65f; }},
        {"feathered ring over the edge", 3, [](Painter& p) { p.StrokeCircle({60, 20.5f}, 14, 9, Color::White()); },
         [](float x, float y) { return std::fabs(std::hypot(x - 60, y - 20.5f) - 14) - 4.5f; }},
        {"ring wider than its hole", 1, [](Painter& p) { p.StrokeCircle({32, 32}, 5, 14, Color::White()); },
         [](float x, float y) { return std::fabs(std::hypot(x - 32, y - 32) - 5) - 7; }},
        {"ellipse", 1, [](Painter& p) { p.FillEllipse({33.2f, 30.6f}, {26, 9.5f}, Color::White()); },
         [](float x, float y) {
             // The painter's own close approximation of the distance to an ellipse.
             const float u = x - 33.2f, v = y - 30.6f, a = 26, b = 9.5f;
             // k0 is 1 on the ellipse, below 1 inside and above 1 outside. Dividing by k1 turns
             // that ratio into an approximate length in pixels.
             const float k0 = std::sqrt(u * u / (a * a) + v * v / (b * b));
             const float k1 = std::sqrt(u * u / (a * a * a * a) + v * v / (b * b * b * b));
             // At the centre both k0 and k1 are 0 and the division has no value, so the distance
             // to the nearest edge, the short half-axis, stands in.
             return k1 < 1e-6f ? -b : k0 * (k0 - 1) / k1;
         }},
        {"rounded ring", 1, [](Painter& p) { p.StrokeRoundedRect({8.5f, 10.25f, 46, 40}, 9, 6.5f, Color::White()); },
         [](float x, float y) {
             // The rectangle's centre is (31.5, 30.25) and its half size 23 by 20. Taking off the
             // corner radius 9 leaves the 14 and 11 used here, and the stroke reaches 3.25 to each
             // side.
             const float qx = std::fabs(x - 31.5f) - 14, qy = std::fabs(y - 30.25f) - 11;
             const float d = qx <= 0 || qy <= 0 ? std::max(qx, qy) - 9 : std::hypot(qx, qy) - 9;
             return std::fabs(d) - 3.25f;
         }},
        {"feathered rounded rect", 4, [](Painter& p) { p.FillRoundedRect({-6, 20, 40, 30}, 6, Color::White()); },
         [](float x, float y) {
             // Centre (14, 35) and half size 20 by 15, less the radius 6, give 14 and 9. The left
             // part lies outside the picture.
             const float qx = std::fabs(x - 14) - 14, qy = std::fabs(y - 35) - 9;
             return qx <= 0 || qy <= 0 ? std::max(qx, qy) - 6 : std::hypot(qx, qy) - 6;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image img(64, 64);
        Painter painter(img);
        painter.SetFeather(c.feather);
        c.draw(painter);
        int wrong = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // An edge through the pixel centre gives half coverage. With feather 4, coverage
                // runs from full at 2 pixels inside to none at 2 outside.
                const float cov = std::clamp(0.5f - c.distance(x + 0.5f, y + 0.5f) / c.feather, 0.0f, 1.0f);
                // Every mismatch is counted, but just the first three of a case are reported, so a
                // wrong shape does not flood the output.
                if (std::abs(img.At(x, y).a - cov * 255.0f) > 1.5f && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << " alpha " << int(img.At(x, y).a) << " want " << cov * 255.0f;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(ImageTest, PolylineJoinsBlendOnce) {
    // A zig-zag whose segments overlap at every join: with translucent paint a
    // double-blended join would be more opaque than the paint.
    Image img(64, 64);
    const Vector2 pts[] = {{8, 8}, {56, 20}, {8, 32}, {56, 44}, {8, 56}};
    Painter(img).DrawPolyline(pts, 10, Color(1, 1, 1, 0.5f));
    int maxAlpha = 0;
    for (const Color32& px : img.pixels) maxAlpha = std::max<int>(maxAlpha, px.a);
    // Half of 255 rounds to 128. A join blended twice would reach about 192.
    EXPECT_EQ(maxAlpha, 128);
}

TEST(ImageTest, GradientsFollowTheirGeometry) {
    Image img(64, 8);
    Painter p(img);
    p.FillRoundedRect({0, 0, 64, 8}, 0,
                      Paint::Linear({0, 0}, {64, 0}, {{0, Color(1, 0, 0)}, {1, Color(0, 0, 1)}}));
    EXPECT_GT(img.At(0, 4).r, 245);
    EXPECT_GT(img.At(63, 4).b, 245);
    // The centre of pixel 32 is at 32.5 / 64 = 0.508 along the gradient, so red is about 125.
    EXPECT_NEAR(img.At(32, 4).r, 127, 4);

    Image disc(32, 32);
    Painter(disc).FillCircle({16, 16}, 16,
                             Paint::Radial({16, 16}, 16, {{0, Color::White()}, {1, Color::Black()}}));
    EXPECT_GT(disc.At(16, 16).r, 240);
    // The pixel centre is 14.5 from the middle, 0.91 of the radius, where the gradient is down to
    // about 23.
    EXPECT_LT(disc.At(16, 1).r, 40);
}

TEST(ImageTest, ShadedDiscIsLitFromTheLightSide) {
    Image img(64, 64);
    Painter(img).FillShadedDisc({32, 32}, 28, Color(0.8f, 0.2f, 0.2f));
    // Default light comes from the upper left.
    EXPECT_GT(img.At(18, 18).r, img.At(46, 46).r + 30);
    EXPECT_EQ(img.At(32, 32).a, 255);
    EXPECT_EQ(img.At(1, 1).a, 0);
}

TEST(ImageTest, ShadedDiscPaintsItsWholeRimAndNothingInItsHollow) {
    struct Case {
        Vector2 centre;
        // hollow is a fraction of the radius, not a length: 0.6 of 12.6 leaves everything within
        // 7.56 of the centre unpainted.
        float radius, hollow;
    };
    const Case cases[] = {
        {{20.3f, 19.7f}, 12.6f, 0.6f}, {{2.2f, 30.5f}, 9, 0.5f}, {{38.9f, 1.1f}, 15.25f, 0.78f}, {{20, 20}, 3.2f, 0},
    };
    const Color32 background(30, 30, 90);
    for (const Case& c : cases) {
        Image img(40, 40, background);
        DiscShading shading;
        shading.hollow = c.hollow;
        Painter(img).FillShadedDisc(c.centre, c.radius, Color(0.9f, 0.8f, 0.1f), shading);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const float d = std::hypot(x + 0.5f - c.centre.x, y + 0.5f - c.centre.y);
                const bool painted = img.At(x, y) != background;
                // A soft rim reaches half a pixel past the radius. The 0.05 on either side of each
                // limit leaves out pixels whose coverage may round to nothing. For radius 12.6 and
                // hollow 0.6, distances from 7.61 to 13.05 must be painted, and those below 7.51
                // or above 13.15 must not.
                if (d < c.radius + 0.45f && d > c.hollow * c.radius + 0.05f) {
                    EXPECT_TRUE(painted) << "r " << c.radius << " at " << x << "," << y;
                }
                if (d > c.radius + 0.55f || d < c.hollow * c.radius - 0.05f) {
                    EXPECT_FALSE(painted) << "r " << c.radius << " at " << x << "," << y;
                }
            }
    }
}

TEST(ImageTest, DrawImageScalesWithoutDarkFringes) {
    // White opaque next to transparent black: any blend of the two must stay
    // white in colour, only its alpha falls off.
    Image src(2, 1);
    src.At(0, 0) = {255, 255, 255, 255};
    src.At(1, 0) = {0, 0, 0, 0};
    Image big(16, 8);
    Painter(big).DrawImage(src, {0, 0, 16, 8});
    for (int x = 0; x < 16; ++x) {
        const Color32 px = big.At(x, 4);
        // The colour of a fully transparent pixel shows nowhere, so it is not checked.
        if (px.a > 0) {
            EXPECT_EQ(px.r, 255) << "x=" << x;
        }
    }
    EXPECT_EQ(big.At(0, 0).a, 255);
    EXPECT_EQ(big.At(15, 0).a, 0);

    // Shrinking averages: a fine checkerboard becomes an even grey.
    Image checker(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) checker.At(x, y) = ((x + y) & 1) ? Color32(255, 255, 255) : Color32(0, 0, 0);
    Image small(4, 4);
    Painter(small).DrawImage(checker, {0, 0, 4, 4}, Color(1, 0.5f, 1));
    // Each target pixel covers a 4 × 4 block, half of it white, which averages to 127.5. The tint
    // then halves green alone.
    EXPECT_NEAR(small.At(1, 2).r, 128, 3);
    EXPECT_NEAR(small.At(1, 2).g, 64, 3) << "tint multiplies";
}

TEST(ImageTest, DrawImageReadsEverySourceRowWhereItLies) {
    // Rows of rising red: any scale, at any offset, must give rows that rise
    // too and stay between the source rows they cover.
    Image ramp(5, 200);
    for (int y = 0; y < ramp.height; ++y)
        for (int x = 0; x < ramp.width; ++x) ramp.At(x, y) = Color32(static_cast<uint8_t>(y), 40, 90);
    // One enlargement, one drawing at the source's own height and several reductions, down to
    // about 29 source rows per pixel.
    for (const float height : {700.0f, 200.0f, 117.0f, 61.3f, 23.0f, 7.0f}) {
        Image out(5, 720);
        const float top = 3.4f;
        Painter(out).DrawImage(ramp, {0, top, 5, height});
        const float rowsPerPixel = ramp.height / height;
        int last = -1;
        // Starts at the first row that lies wholly below top = 3.4 and stops before the last
        // partly covered one, since edge rows are blended with the empty background.
        for (int y = 4; y + 1 < top + height; ++y) {
            const int r = out.At(2, y).r;
            EXPECT_GE(r, last) << "height " << height << " row " << y;
            // The span of source rows under this pixel. At height 23 a pixel covers 8.7 rows, so
            // row 4 spans 5.2 to 13.9 and its red must lie between 4 and 15, with one level of
            // slack each way.
            const float from = (y - top) * rowsPerPixel, to = (y + 1 - top) * rowsPerPixel;
            EXPECT_GE(r, std::floor(from) - 1) << "height " << height << " row " << y;
            EXPECT_LE(r, std::ceil(to) + 1) << "height " << height << " row " << y;
            last = r;
        }
    }
}

TEST(ImageTest, DrawImageFiltersTransparentStretchesLikeAnyOther) {
    // A lone pixel in a transparent picture, drawn scaled, must come out as
    // it does when every source row also holds something at both ends (so no
    // stretch of it can be passed over as empty).
    struct Case {
        Rect to;
        int px, py;
    };
    const Case cases[] = {
        {{0.3f, 0.6f, 40, 40}, 5, 0}, {{0.3f, 0.6f, 40, 40}, 9, 15}, {{2.5f, 1.5f, 16, 16}, 7, 7},
        {{0.2f, 0, 9, 9}, 6, 0},      {{0, 0.4f, 7, 7}, 8, 9},       {{1.7f, 0, 6.5f, 12}, 7, 15},
    };
    for (const Case& c : cases) {
        Image lone(16, 16, {0, 0, 0, 0});
        lone.At(c.px, c.py) = Color32(200, 120, 40, 230);
        Image full = lone;
        // Columns 0 and 15 are filled in every row, so no row of this picture is empty and none
        // has empty ends.
        for (int y = 0; y < full.height; ++y) full.At(0, y) = full.At(15, y) = Color32(10, 250, 10, 255);
        Image a(48, 48, {30, 30, 90, 255}), b = a;
        Painter(a).DrawImage(lone, c.to);
        Painter(b).DrawImage(full, c.to);
        // Columns whose taps stay well clear of the two added columns.
        const float sx = 16 / c.to.width;
        int compared = 0, painted = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                // Maps the pixel's left and right edges back to source columns, widens them by 2
                // for the filter, and skips it if that comes near the added columns. For the
                // 40-wide case, columns 8 to 29 are compared.
                if ((x - c.to.x) * sx - 2 <= 1 || (x + 1 - c.to.x) * sx + 2 >= 14) continue;
                ASSERT_EQ(a.At(x, y), b.At(x, y)) << "to " << c.to.width << " pixel " << c.px << "," << c.py << " at "
                                                  << x << "," << y;
                ++compared;
                painted += a.At(x, y) != Color32(30, 30, 90, 255);
            }
        // Without this the test could pass by comparing nothing but background.
        EXPECT_GT(painted, 0) << "to " << c.to.width << " pixel " << c.px << "," << c.py << " (" << compared
                              << " compared)";
    }
}

TEST(ImageTest, BlurKeepsAlphaMassAndColour) {
    Image img(48, 48);
    Painter p(img);
    p.FillCircle({24, 24}, 8, Color::White());
    const float before = CoveredArea(img);
    p.Blur(6);
    // Blurring spreads alpha without creating or losing it. The disc is 16 pixels from the border,
    // so little can fall off the picture.
    EXPECT_NEAR(CoveredArea(img), before, before * 0.03f);
    EXPECT_LT(img.At(24, 24).a, 255);
    // About 12.5 from the centre, outside the original radius of 8, so its alpha can come only
    // from the blur. Its colour must still be full white, not darkened by the transparent black
    // around it.
    EXPECT_GT(img.At(24, 36).a, 0);
    EXPECT_EQ(img.At(24, 36).r, 255);
}

TEST(ImageTest, PngRoundTripIsExact) {
    // Width and height differ, so swapped axes would show. Alpha varies from 255 down to 147 and
    // never reaches 0, so each pixel's colour counts, and x * y wraps round in its byte to give
    // uneven data.
    Image img(37, 21);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            img.At(x, y) = Color32(static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 12),
                                   static_cast<uint8_t>(x * y), static_cast<uint8_t>(255 - x * 3));
    // A folder of its own: other runs of this suite on the machine write the same file.
    TestSupport::TempDir dir;
    const std::string path = dir.File("roundtrip.png");
    ASSERT_TRUE(img.SavePng(path));
    const auto back = Image::LoadPng(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, img.width);
    EXPECT_EQ(back->height, img.height);
    EXPECT_EQ(back->pixels, img.pixels);

    EXPECT_FALSE(Image::LoadPng("/nonexistent/dir/none.png").has_value());
    std::string error;
    // The path names an existing folder, so saving has to fail and say why instead of replacing
    // it.
    EXPECT_FALSE(img.SavePng(dir.Path(), &error));
    EXPECT_NE(error.find("it is a folder"), std::string::npos) << error;
}

TEST(ImageTest, NonFiniteCoordinatesDrawNothing) {
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    Image img(32, 32);
    Painter p(img);
    // One bad corner between two good ones: both line segments touch it, and the polygon has no
    // finite outline.
    const Vector2 poly[] = {{2, 2}, {nan, 20}, {20, 20}};
    p.FillPolygon(poly, Color::White());
    p.DrawPolyline(poly, 3, Color::White());
    p.FillCircle({nan, 4}, 5, Color::White());
    p.FillRoundedRect({0, 0, inf, 8}, 2, Color::White());
    p.FillShadedDisc({4, 4}, nan, Color::White());
    p.DrawImage(img, {nan, 0, 4, 4});
    // The finite part of the polyline may still be drawn; nothing else is.
    int painted = 0;
    for (const Color32& px : img.pixels) painted += px.a != 0;
    // An upper limit of 256 pixels, which a fill spreading over the picture would exceed.
    EXPECT_LT(painted, 32 * 32 / 4);
    // This pixel lies where the infinitely wide rectangle would be if its width were merely cut to
    // the picture, and away from the finite points of the other shapes.
    EXPECT_EQ(img.At(30, 2).a, 0);
}
