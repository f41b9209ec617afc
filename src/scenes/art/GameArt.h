#pragma once
#include "engine/Image.h"

#include <memory>
#include <string>
#include <vector>

namespace Mintfall {

/// The colours a coin of one colour index is drawn with. The renderer draws a
/// coin as a shaded cylinder: `face` art comes from the coin image, `rim` is the
/// cylinder's side.
struct CoinPalette {
    Engine::Color face;   ///< main colour of the coin face
    Engine::Color light;  ///< highlights
    Engine::Color dark;   ///< shadows and outlines
    Engine::Color rim;    ///< the coin's edge
};

/// The game's pictures, painted by code on first use and cached by name. The
/// repository carries no binary art: everything a screen shows is made here.
///
/// Names: "coin_<colour>" (128×128 faces, colour names as in ColorName) and
/// "coin_fake", "coin_edge_<colour>", "coin_shadow", "tray_main", "tray_extra",
/// "tray_slot", "match_tray_<colour>", "match_tray_front_<colour>", "crate",
/// "crate_cracked", "cage", "cage_gate", "grass_big", "grass_small", "hand",
/// "booster_extra_tray", "booster_undo", "booster_shuffle" (each also with a
/// "_disabled" grey twin), "booster_amount", "booster_glow", "icon_lock", "icon_add", "icon_coin", "panel",
/// "button_green", "button_blue", "button_red", "button_close", "logo",
/// "particle_dot", "particle_sparkle". Names() lists them all. Main thread only.
class GameArt {
public:
    static constexpr int PlayableColorCount = 10;
    /// Colour index of the fake coin, after the ten playable colours.
    static constexpr int FakeColorIndex = 10;
    static constexpr int CoinFaceSize = 128;
    /// Main-tray slots drawn into "tray_main", and the pixel distance between them.
    static constexpr int MainTraySlots = 17;
    static constexpr int ExtraTraySlots = 3;
    static constexpr int MatchTraySlots = 8;
    static constexpr int SlotPitch = 60;

    /// The image of that name, painted now if it is not cached; null (logged) for
    /// an unknown name.
    static std::shared_ptr<const Engine::Image> Get(const std::string& name);
    static bool Has(const std::string& name);
    /// Every name Get knows, in a stable order.
    static const std::vector<std::string>& Names();
    /// Drops cached images that nobody outside the cache holds any more.
    static void ReleaseUnused();
    /// Drops the whole cache (holders keep their images).
    static void Clear();
    static size_t CachedCount();

    /// "red", "green", "blue", "yellow", "purple", "orange", "dark_green",
    /// "brown", "light_blue", "pink" for 0-9, "fake" for 10; "fake" otherwise too.
    static std::string ColorName(int colorIndex);
    static std::string CoinFaceName(int colorIndex) { return "coin_" + ColorName(colorIndex); }
    /// The face without its symbol.
    static std::string PlainCoinFaceName(int colorIndex) { return "coin_plain_" + ColorName(colorIndex); }
    static std::string CoinEdgeName(int colorIndex) { return "coin_edge_" + ColorName(colorIndex); }
    static std::string MatchTrayName(int colorIndex) { return "match_tray_" + ColorName(colorIndex); }
    static std::string MatchTrayFrontName(int colorIndex) { return "match_tray_front_" + ColorName(colorIndex); }

    /// Palette of a colour index (0-9 playable, 10 fake); the fake palette for
    /// anything out of range.
    static const CoinPalette& Palette(int colorIndex);
    static Engine::Color CoinColor(int colorIndex) { return Palette(colorIndex).face; }
    static Engine::Color RimColor(int colorIndex) { return Palette(colorIndex).rim; }
};

}  // namespace Mintfall
