/*
 * Checks the game's painted pictures and synthesised sounds by measuring them: size, mean colour,
 * luminance, shape overlap, loudness and length. Most checks use limits instead of stored
 * reference pictures, so the art may change as long as coins stay easy to tell apart. Pictures are
 * fetched by name through a cache shared by the whole process; the fixture clears it around each
 * test, which lets the cache tests count entries from zero. The sound test stands outside the
 * fixture and clears its own cache.
 */
#include "scenes/art/BoardArt.h"
#include "scenes/art/CoinArt.h"
#include "scenes/art/GameArt.h"
#include "scenes/art/GameSounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

using namespace Mintfall;
using Engine::Color;
using Engine::Color32;
using Engine::Image;

namespace {

// Mean colour of the visible pixels, weighted by alpha.
Color MeanColour(const Image& img) {
    // The weight w is the sum of alphas, not the pixel count. One opaque pixel with red 255 beside
    // one fully clear pixel gives 255 / 1 / 255 = 1.0, where a plain average would give 0.5.
    double r = 0, g = 0, b = 0, w = 0;
    for (const Color32& p : img.pixels) {
        const double a = p.a / 255.0;
        r += p.r * a;
        g += p.g * a;
        b += p.b * a;
        w += a;
    }
    // A fully transparent image has no weight to divide by.
    if (w == 0) return Color::Clear();
    return {static_cast<float>(r / w / 255), static_cast<float>(g / w / 255), static_cast<float>(b / w / 255), 1};
}

// Straight-line distance in RGB with alpha ignored. With channels from 0 to 1 it runs from 0 to
// about 1.73, which is the scale for the limits of 0.08 and 0.15 below.
float Distance(Color a, Color b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

// Mean absolute difference of luminance: what a player who cannot rely on hue sees.
float GreyDifference(const Image& a, const Image& b) {
    // Both images must have the same size and at least one pixel: the loop runs over a and reads b
    // at the same index.
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        // Scaling by alpha makes a clear pixel count as black, so a difference in outline adds to
        // the result as well as a difference in shade.
        auto lum = [](Color32 p) { return (0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b) * p.a / 255.0; };
        sum += std::fabs(lum(a.pixels[i]) - lum(b.pixels[i]));
    }
    return static_cast<float>(sum / a.pixels.size() / 255.0);
}

class GameArtTest : public ::testing::Test {
protected:
    void SetUp() override { GameArt::Clear(); }
    void TearDown() override { GameArt::Clear(); }
};

}  // namespace

TEST_F(GameArtTest, EveryNamedImageIsPaintedWithContent) {
    const auto& names = GameArt::Names();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "names are unique";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto img = GameArt::Get(name);
        ASSERT_NE(img, nullptr);
        ASSERT_FALSE(img->Empty());
        ASSERT_EQ(img->pixels.size(), static_cast<size_t>(img->width) * img->height);
        std::set<uint32_t> distinct;
        int visible = 0;
        for (const Color32& p : img->pixels) {
            // Packs the four channels into one key per colour. Red is widened first, because a
            // value of 128 or more shifted by 24 does not fit a signed int.
            distinct.insert(static_cast<uint32_t>(p.r) << 24 | p.g << 16 | p.b << 8 | p.a);
            visible += p.a > 100;
        }
        EXPECT_GT(distinct.size(), 20u) << "not a flat fill";
        // More than one pixel in fifty must have an alpha above 100. For a 128 by 128 coin that
        // means more than 327 of 16384.
        EXPECT_GT(visible, static_cast<int>(img->pixels.size() / 50)) << "something clearly visible is drawn";
    }
}

TEST_F(GameArtTest, SizesFitTheirUse) {
    struct Case {
        std::string name;
        int width, height;
    };
    std::vector<Case> cases = {
        {"tray_main", GameArt::MainTraySlots * GameArt::SlotPitch + 48, 104},
        {"tray_extra", GameArt::ExtraTraySlots * GameArt::SlotPitch + 48, 104},
        {"crate", 256, 256},
        {"crate_cracked", 256, 256},
        {"cage", 256, 256},
        {"booster_undo", 176, 176},
        {"booster_undo_disabled", 176, 176},
        {"logo", 512, 512},
    };
    // The bound is inclusive so that the fake coin's face is measured too. The match trays below
    // exist per playable colour, so that loop stops earlier.
    for (int c = 0; c <= GameArt::FakeColorIndex; ++c) cases.push_back({GameArt::CoinFaceName(c), 128, 128});
    for (int c = 0; c < GameArt::PlayableColorCount; ++c) {
        cases.push_back({GameArt::MatchTrayName(c), GameArt::MatchTraySlots * GameArt::SlotPitch + 48, 104});
        cases.push_back({GameArt::MatchTrayFrontName(c), GameArt::MatchTraySlots * GameArt::SlotPitch + 48, 48});
    }
    for (const Case& c : cases) {
        const auto img = GameArt::Get(c.name);
        ASSERT_NE(img, nullptr) << c.name;
        EXPECT_EQ(img->width, c.width) << c.name;
        EXPECT_EQ(img->height, c.height) << c.name;
    }
    // A coin face is round: corners clear, centre solid.
    const auto face = GameArt::Get("coin_red");
    // For a 128 pixel face the last index is 127 and the middle is 64, so these are two opposite
    // corners and the centre.
    EXPECT_EQ(face->At(0, 0).a, 0);
    EXPECT_EQ(face->At(127, 127).a, 0);
    EXPECT_EQ(face->At(64, 64).a, 255);
}

TEST_F(GameArtTest, CoinFacesAreClearlyDifferentEvenWithoutColour) {
    std::vector<std::shared_ptr<const Image>> faces;
    for (int c = 0; c <= GameArt::FakeColorIndex; ++c) faces.push_back(GameArt::Get(GameArt::CoinFaceName(c)));
    // Symbol silhouettes compared directly: overlap over union stays low.
    std::vector<Image> symbols;
    for (int c = 0; c <= GameArt::FakeColorIndex; ++c) {
        // Each symbol is drawn alone in white on a clear layer, so its alpha channel is its
        // silhouette, free of coin body and colour.
        Image layer(96, 96);
        Engine::Painter p(layer);
        CoinArt::DrawSymbol(p, c, {48, 48}, 40, Color::White());
        symbols.push_back(std::move(layer));
    }
    for (size_t i = 0; i < faces.size(); ++i) {
        // Starting at i + 1 compares each pair once and never a face with itself.
        for (size_t j = i + 1; j < faces.size(); ++j) {
            SCOPED_TRACE(GameArt::ColorName(static_cast<int>(i)) + " vs " + GameArt::ColorName(static_cast<int>(j)));
            EXPECT_GT(Distance(MeanColour(*faces[i]), MeanColour(*faces[j])), 0.08f);
            EXPECT_GT(GreyDifference(*faces[i], *faces[j]), 0.02f);
            // Soft overlap over union: the smaller alpha counts as shared, the larger as covered.
            // Alphas of 0.5 and 1.0 add 0.5 to inter and 1.0 to uni, so smoothed edges count in
            // part. Identical shapes reach 1, shapes that never touch reach 0.
            double inter = 0, uni = 0;
            for (size_t k = 0; k < symbols[i].pixels.size(); ++k) {
                const double a = symbols[i].pixels[k].a / 255.0, b = symbols[j].pixels[k].a / 255.0;
                inter += std::min(a, b);
                uni += std::max(a, b);
            }
            // Two blank symbols would give 0 / 0, and a NaN fails this comparison, so symbols that
            // draw nothing do not slip through.
            EXPECT_LT(inter / uni, 0.72) << "symbol shapes overlap too much";
        }
    }
}

TEST_F(GameArtTest, PlainFacesLoseTheSymbolButTheFakeCoinKeepsItsMark) {
    for (int c = 0; c < GameArt::PlayableColorCount; ++c) {
        SCOPED_TRACE(GameArt::ColorName(c));
        const auto face = GameArt::Get(GameArt::CoinFaceName(c));
        const auto plain = GameArt::Get(GameArt::PlainCoinFaceName(c));
        ASSERT_NE(plain, nullptr);
        EXPECT_GT(GreyDifference(*face, *plain), 0.01f) << "the symbol is gone";
        EXPECT_EQ(plain->At(0, 0).a, 0);
        EXPECT_EQ(plain->At(64, 64).a, 255);
    }
    // One picture under both names, painted once.
    const size_t before = GameArt::CachedCount();
    const auto plainFake = GameArt::Get(GameArt::PlainCoinFaceName(GameArt::FakeColorIndex));
    // Compares the pointers, so both names must lead to the same image object, not just to equal
    // pixels.
    EXPECT_EQ(plainFake, GameArt::Get(GameArt::CoinFaceName(GameArt::FakeColorIndex)));
    EXPECT_EQ(plainFake->pixels, CoinArt::Face(GameArt::FakeColorIndex, false).pixels);
    // Each name takes its own cache entry although they share one image. The loop above fetched
    // playable colours only, so neither entry existed when the count was taken.
    EXPECT_EQ(GameArt::CachedCount(), before + 2);
}

TEST_F(GameArtTest, CopiedTrayWellsMatchWellsPaintedOneByOne) {
    // Backgrounds where some wells sit on the same pixels and some do not: a
    // flat body, a rounded body with a seam, and a gradient that changes along x.
    const int slots = 9;
    const int w = slots * GameArt::SlotPitch + 2 * BoardArt::TrayMargin;
    const std::vector<std::function<void(Engine::Painter&)>> backgrounds = {
        [](Engine::Painter&) {},
        [w](Engine::Painter& p) {
            p.FillRoundedRect({4, 4, w - 8.0f, 88}, 40, Color::Hex(0xC9D3EA));
            p.FillCircle({300, 48}, 6, Color(1, 0, 0, 0.5f));
        },
        [w](Engine::Painter& p) {
            p.FillRoundedRect({0, 0, static_cast<float>(w), 104}, 0,
                              Engine::Paint::Linear({0, 0}, {200, 0}, {{0, Color::Hex(0x203040)}, {1, Color::White()}}));
        },
    };
    for (size_t b = 0; b < backgrounds.size(); ++b) {
        SCOPED_TRACE(b);
        // Both images get the same background and the same row of wells; only the last argument of
        // WellRow differs, so a mismatch can come only from the copying.
        Image copied(w, 104), painted(w, 104);
        Engine::Painter pc(copied), pp(painted);
        backgrounds[b](pc);
        backgrounds[b](pp);
        BoardArt::WellRow(pc, slots, 48.0f, 25, Color::Hex(0xA9B7D6), Color::White());
        BoardArt::WellRow(pp, slots, 48.0f, 25, Color::Hex(0xA9B7D6), Color::White(), false);
        // An exact comparison: a single channel one step off in a single pixel fails.
        EXPECT_TRUE(copied.pixels == painted.pixels);
    }
}

TEST_F(GameArtTest, PaletteAndMatchTraysFollowTheColours) {
    for (int i = 0; i < GameArt::PlayableColorCount; ++i) {
        for (int j = i + 1; j < GameArt::PlayableColorCount; ++j)
            EXPECT_GT(Distance(GameArt::CoinColor(i), GameArt::CoinColor(j)), 0.15f) << i << " vs " << j;
        // Each match tray is nearest in colour to its own coin colour.
        const Color tray = MeanColour(*GameArt::Get(GameArt::MatchTrayName(i)));
        // The start distance lies far above any possible one, so the first colour always replaces
        // -1. The strict comparison keeps the lower index on a tie.
        int nearest = -1;
        float best = 1e9f;
        for (int k = 0; k < GameArt::PlayableColorCount; ++k) {
            const float d = Distance(tray, GameArt::CoinColor(k));
            if (d < best) best = d, nearest = k;
        }
        EXPECT_EQ(nearest, i) << GameArt::MatchTrayName(i);
    }
    // Indexes outside the palette, above or below, fall back to the fake coin.
    EXPECT_EQ(GameArt::ColorName(99), "fake");
    EXPECT_EQ(GameArt::RimColor(-1), GameArt::RimColor(GameArt::FakeColorIndex));
}

TEST_F(GameArtTest, CacheKeepsImagesUntilNobodyHoldsThem) {
    auto held = GameArt::Get("crate");
    EXPECT_EQ(GameArt::Get("crate"), held) << "painted once";
    // The result is dropped at once, so from here only the cache itself holds this picture.
    GameArt::Get("cage");
    EXPECT_EQ(GameArt::CachedCount(), 2u);
    GameArt::ReleaseUnused();
    EXPECT_EQ(GameArt::CachedCount(), 1u);
    // Releasing must spare a picture that is still held: a second Get returns the same object
    // instead of painting a new one.
    EXPECT_EQ(GameArt::Get("crate"), held);
    held.reset();
    GameArt::ReleaseUnused();
    EXPECT_EQ(GameArt::CachedCount(), 0u);
    // An unknown name yields null, so callers have to check the result.
    EXPECT_EQ(GameArt::Get("no_such_picture"), nullptr);
    EXPECT_FALSE(GameArt::Has("no_such_picture"));
}

TEST(GameSoundsTest, EveryClipIsShortAudibleAndInRange) {
    GameSounds::Clear();
    // The sound controller's clips must all be there.
    for (const char* name : {"sfxCoinMatchOne", "sfxCoinMatchTwo", "sfxCoinSelect", "sfxCoinTray", "sfxFakeCoinDestroy",
                             "sfxWin", "sfxLose", "sfxButtonClick", "sfxCoinWinAnimation", "sfxBoosterUndo",
                             "sfxBoosterAddTray", GameSounds::MusicBed}) {
        EXPECT_TRUE(GameSounds::Has(name)) << name;
    }
    for (const std::string& name : GameSounds::Names()) {
        SCOPED_TRACE(name);
        const auto clip = GameSounds::Get(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, name);
        EXPECT_EQ(clip->sampleRate, 44100);
        ASSERT_FALSE(clip->samples.empty());
        // Summed squares for the root mean square below. A steady sine with a peak of 0.1 gives
        // about 0.07 and passes the limit of 0.02; a clip with one short click in long silence may
        // not.
        double energy = 0;
        for (float s : clip->samples) {
            ASSERT_TRUE(std::isfinite(s));
            ASSERT_LE(std::fabs(s), 1.0f);
            energy += s * s;
        }
        EXPECT_GT(std::sqrt(energy / clip->samples.size()), 0.02) << "audible";
        if (name == GameSounds::MusicBed) {
            EXPECT_GT(clip->Duration(), 4.0f);
            EXPECT_LT(clip->Duration(), 15.0f);
            // The loop point joins without a jump.
            EXPECT_LT(std::fabs(clip->samples.back() - clip->samples.front()), 0.05f);
        } else {
            EXPECT_LT(clip->Duration(), 2.0f);
        }
    }
    // Synthesis is deterministic: a fresh cache makes the same samples.
    const auto first = GameSounds::Get("sfxBoxDestroyed");
    // The first clip is still held here, so its samples can be compared with those made after the
    // cache was emptied.
    GameSounds::Clear();
    EXPECT_EQ(GameSounds::Get("sfxBoxDestroyed")->samples, first->samples);
    EXPECT_EQ(GameSounds::Get("sfxNoSuchSound"), nullptr);
}
