/*
 * Hands out the game's pictures by name, painting each on its first request. One table pairs names
 * with painters and sets the listing order, an index over that table serves lookups, and a cache
 * holds what has been painted. A painter may itself request another picture, such as a greyscale
 * master or a coloured icon, which is then cached on the way. Table and index are built once and
 * never change afterwards, while the cache is shared state without a lock.
 */
#include "scenes/art/GameArt.h"

#include "engine/Log.h"
#include "scenes/art/ArtKit.h"
#include "scenes/art/BoardArt.h"
#include "scenes/art/CoinArt.h"
#include "scenes/art/InterfaceArt.h"

#include <functional>
#include <map>
#include <unordered_map>

namespace Mintfall {

using Engine::Color;
using Engine::Image;

namespace {

// Highlights come from the face colour but shadows from the rim colour. The braces fill
// CoinPalette by position, so the order here must stay face, light, dark, rim.
CoinPalette MakePalette(uint32_t face, uint32_t rim) {
    const Color f = Color::Hex(face);
    const Color r = Color::Hex(rim);
    return {f, ArtKit::Lighten(f, 0.5f), ArtKit::Shade(r, 0.6f), r};
}

// Built on first use so no other start-up code can see it half made.
const CoinPalette* Palettes() {
    // Rows are read by colour index, so their order must match ColorNames: row 6 is dark green
    // here and "dark_green" there. Row 10 is the fake coin.
    static const CoinPalette palettes[GameArt::PlayableColorCount + 1] = {
    MakePalette(0xEF3B3B, 0xB81F2A),  // Red
    MakePalette(0x5BCB3A, 0x2F8F22),  // Green
    MakePalette(0x2F6BE8, 0x1C3FA8),  // Blue
    MakePalette(0xFFC629, 0xD98A0B),  // Yellow
    MakePalette(0x9B4FE0, 0x6528A8),  // Purple
    MakePalette(0xFF8A1E, 0xD0550C),  // Orange
    MakePalette(0x1E8A4C, 0x0F5A30),  // DarkGreen
    MakePalette(0x9A6234, 0x64391A),  // Brown
    MakePalette(0x52CDF5, 0x1D93C9),  // LightBlue
    MakePalette(0xFF6EB9, 0xD23A8A),  // Pink
    MakePalette(0x9AA0A8, 0x6C737D),  // Fake
    };
    return palettes;
}

// These words become part of picture names, for example "coin_" plus "red", so changing one
// changes the key callers must pass to Get.
const char* const ColorNames[GameArt::PlayableColorCount + 1] = {
    "red", "green", "blue", "yellow", "purple", "orange", "dark_green", "brown", "light_blue", "pink", "fake"};

using Maker = std::function<Image()>;

// Greyscale masters that several coloured pictures are mapped from. They are
// cached like the rest (so Clear really starts from nothing) but not listed.
constexpr const char* MatchTrayMaster = "master/match_tray";
constexpr const char* MatchTrayFrontMaster = "master/match_tray_front";
constexpr const char* ButtonMaster = "master/button";

bool IsMaster(const std::string& name) { return name.rfind("master/", 0) == 0; }

// Names that show another name's picture: one image, painted once.
const std::unordered_map<std::string, std::string>& Aliases() {
    // An entry left without a painter in Makers() needs a row here, since Get looks it up with
    // at(), which throws for a missing key. The name on the right needs a real painter.
    static const std::unordered_map<std::string, std::string> aliases = {
        // The fake coin keeps its mark when symbols are off, so its plain face is its face.
        {GameArt::PlainCoinFaceName(GameArt::FakeColorIndex), GameArt::CoinFaceName(GameArt::FakeColorIndex)}};
    return aliases;
}

// Name → painter (empty for an alias), in the order Names() reports them.
const std::vector<std::pair<std::string, Maker>>& Makers() {
    // The lambdas run only when a picture is painted. Calling Get directly while this table is
    // being built would come back here through MakerIndex() before the static is initialised,
    // which is undefined behaviour, so such calls belong inside a painter.
    static const std::vector<std::pair<std::string, Maker>> makers = [] {
        std::vector<std::pair<std::string, Maker>> m;
        m.emplace_back(MatchTrayMaster, [] { return BoardArt::MatchTrayMaster(); });
        m.emplace_back(MatchTrayFrontMaster, [] { return BoardArt::MatchTrayFrontMaster(); });
        m.emplace_back(ButtonMaster, [] { return InterfaceArt::ButtonMaster(); });
        for (int i = 0; i <= GameArt::FakeColorIndex; ++i)
            m.emplace_back(GameArt::CoinFaceName(i), [i] { return CoinArt::Face(i); });
        // Stops at index 9, because the fake coin gets the alias entry below.
        for (int i = 0; i < GameArt::FakeColorIndex; ++i)
            m.emplace_back(GameArt::PlainCoinFaceName(i), [i] { return CoinArt::Face(i, false); });
        m.emplace_back(GameArt::PlainCoinFaceName(GameArt::FakeColorIndex), Maker{});  // an alias, see Aliases()
        for (int i = 0; i <= GameArt::FakeColorIndex; ++i)
            m.emplace_back(GameArt::CoinEdgeName(i), [i] { return CoinArt::Edge(i); });
        m.emplace_back("coin_shadow", [] { return CoinArt::Shadow(); });
        m.emplace_back("tray_main", [] { return BoardArt::MainTray(GameArt::MainTraySlots); });
        m.emplace_back("tray_extra", [] { return BoardArt::MainTray(GameArt::ExtraTraySlots); });
        m.emplace_back("tray_slot", [] { return BoardArt::Slot(); });
        m.emplace_back("tray_overflow", [] { return BoardArt::OverflowSlot(); });
        // Match trays exist for the playable colours alone; Get(MatchTrayName(10)) finds no entry
        // and returns null.
        for (int i = 0; i < GameArt::PlayableColorCount; ++i) {
            m.emplace_back(GameArt::MatchTrayName(i), [i] { return BoardArt::MatchTray(i, *GameArt::Get(MatchTrayMaster)); });
            m.emplace_back(GameArt::MatchTrayFrontName(i),
                           [i] { return BoardArt::MatchTrayFront(i, *GameArt::Get(MatchTrayFrontMaster)); });
        }
        m.emplace_back("crate", [] { return BoardArt::Crate(); });
        m.emplace_back("crate_cracked", [] { return BoardArt::CrackedCrate(*GameArt::Get("crate")); });
        m.emplace_back("cage", [] { return BoardArt::Cage(); });
        m.emplace_back("cage_gate", [] { return BoardArt::CageGate(); });
        m.emplace_back("grass_big", [] { return BoardArt::Grass(true); });
        m.emplace_back("grass_small", [] { return BoardArt::Grass(false); });
        m.emplace_back("hand", [] { return InterfaceArt::Hand(); });
        for (const auto& [name, kind] : {std::pair{"booster_extra_tray", 0}, std::pair{"booster_undo", 1},
                                         std::pair{"booster_shuffle", 2}}) {
            // A structured binding cannot be captured by a lambda in C++17, hence the plain copy.
            const int k = kind;
            m.emplace_back(name, [k] { return InterfaceArt::Booster(k); });
            // The grey twin is made from the coloured icon, painted once.
            m.emplace_back(std::string(name) + "_disabled", [n = std::string(name)] {
                return ArtKit::Greyscale(*GameArt::Get(n), 0.92f);
            });
        }
        m.emplace_back("icon_lock", [] { return InterfaceArt::Lock(); });
        m.emplace_back("icon_add", [] { return InterfaceArt::AddBadge(); });
        m.emplace_back("booster_amount", [] { return InterfaceArt::AmountBadge(); });
        m.emplace_back("booster_glow", [] { return InterfaceArt::BoosterGlow(); });
        m.emplace_back("icon_coin", [] { return InterfaceArt::CurrencyCoin(); });
        m.emplace_back("panel", [] { return InterfaceArt::Panel(); });
        m.emplace_back("button_green", [] { return InterfaceArt::Button(Color::Hex(0x5CCB3C), *GameArt::Get(ButtonMaster)); });
        m.emplace_back("button_blue", [] { return InterfaceArt::Button(Color::Hex(0x2F9BF0), *GameArt::Get(ButtonMaster)); });
        m.emplace_back("button_red", [] { return InterfaceArt::Button(Color::Hex(0xF0484A), *GameArt::Get(ButtonMaster)); });
        m.emplace_back("button_close", [] { return InterfaceArt::CloseButton(); });
        m.emplace_back("logo", [] { return InterfaceArt::Logo(); });
        m.emplace_back("particle_dot", [] { return InterfaceArt::ParticleDot(); });
        m.emplace_back("particle_sparkle", [] { return InterfaceArt::ParticleSparkle(); });
        return m;
    }();
    return makers;
}

// The pointers lead into the vector owned by Makers(), which works because that vector is const
// and no longer grows. If two entries shared a name, emplace would keep the first.
const std::unordered_map<std::string, const Maker*>& MakerIndex() {
    static const std::unordered_map<std::string, const Maker*> index = [] {
        std::unordered_map<std::string, const Maker*> i;
        for (const auto& [name, maker] : Makers()) i.emplace(name, &maker);
        return i;
    }();
    return index;
}

std::map<std::string, std::shared_ptr<const Image>>& Cache() {
    static std::map<std::string, std::shared_ptr<const Image>> cache;
    return cache;
}

}  // namespace

std::shared_ptr<const Image> GameArt::Get(const std::string& name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    const auto& index = MakerIndex();
    const auto maker = index.find(name);
    if (maker == index.end()) {
        Engine::Log::Warningf("GameArt: no image named {}", name);
        return nullptr;
    }
    // An empty painter marks an alias, which is resolved by a second Get: "coin_plain_fake"
    // fetches "coin_fake", and both names then share one image.
    auto image = *maker->second ? std::make_shared<const Image>((*maker->second)()) : Get(Aliases().at(name));
    cache.emplace(name, image);
    return image;
}

// Answers from the painter index, so nothing is painted or logged. Master names count as known
// here although Names() leaves them out.
bool GameArt::Has(const std::string& name) { return MakerIndex().count(name) != 0; }

const std::vector<std::string>& GameArt::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& entry : Makers())
            if (!IsMaster(entry.first)) n.push_back(entry.first);
        return n;
    }();
    return names;
}

void GameArt::ReleaseUnused() {
    auto& cache = Cache();
    for (auto it = cache.begin(); it != cache.end();) {
        // A count of one means this entry holds the last pointer. A master can qualify once its
        // derived pictures are painted, and is painted again if needed later. erase returns the
        // following entry, so the loop steps forward on either branch.
        if (it->second.use_count() == 1) it = cache.erase(it);
        else ++it;
    }
}

void GameArt::Clear() { Cache().clear(); }

// Counts cached names, so masters are included and an alias adds one of its own.
size_t GameArt::CachedCount() { return Cache().size(); }

std::string GameArt::ColorName(int colorIndex) {
    // Falling back to the fake index keeps the array access in range: -1 and 11 both read entry
    // 10.
    if (colorIndex < 0 || colorIndex > FakeColorIndex) colorIndex = FakeColorIndex;
    return ColorNames[colorIndex];
}

const CoinPalette& GameArt::Palette(int colorIndex) {
    if (colorIndex < 0 || colorIndex > FakeColorIndex) colorIndex = FakeColorIndex;
    return Palettes()[colorIndex];
}

}  // namespace Mintfall
