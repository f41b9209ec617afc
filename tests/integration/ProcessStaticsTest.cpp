// A static that no registered piece puts back leaks from one game into the
// next in the same process. The game's libraries are read for every piece of
// writable static storage, and each must be either a registered piece's or
// listed here as kept on purpose, with the reason.
#include "engine/ProcessState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// `file` is the source file of a static with internal linkage ("*" for one the
// linker shares between files); a `symbol` ending in '*' stands for every
// symbol it begins. `piece` names the registration that resets it; `kept`
// says why it needs no reset.
struct Known {
    // Decides which kind of static the entry can match. A "*" entry matches only symbols that
    // GameStatics files under "*", and an entry with a file name matches only symbols local to an
    // object file. A static that changes linkage, for example by moving into a header as an inline
    // variable, therefore needs its entry changed too.
    const char* file;
    // Spelled as objdump demangles it, so a static inside a function carries the function's
    // signature, qualifiers included: "Engine::Tween::Target() const::none". A trailing '*' saves
    // writing out the parameter list or template arguments.
    const char* symbol;
    // Must equal a name in ProcessState::Names() character for character. It need not resemble the
    // file name (HapticView.cpp's static belongs to "HapticPlatform"), and several entries may
    // share one piece, as SecurePrefs does.
    const char* piece;
    // Read by people only: the test checks that exactly one of `piece` and `kept` is set, not what
    // the text says.
    const char* kept;
};

// Reasons shared by many entries of the table below. A static whose lifetime fits none of them
// gets its own text there.
constexpr const char* Live = "belongs to an object of the live runtime and is cleared with it";
constexpr const char* Authored = "authored constants";
constexpr const char* Generated = "generated once and the same for every game";
constexpr const char* Scratch = "a scratch buffer, refilled before each use";

// The test holds this table to the libraries in both directions: a static without an entry fails,
// and so does an entry that matches no static. Removing or renaming a static therefore means
// editing its entry as well. Entries may overlap, and their order has no effect on the result.
const Known known[] = {
    // Reset by a registered piece.
    {"AdManager.cpp", "Oriel::(anonymous namespace)::S()::s", "AdManager", nullptr},
    {"AdManager.cpp", "Oriel::AdManager::OnInterOpenPreloaderVisibilityChange()::e", "AdManager", nullptr},
    {"AdMediation.cpp", "Platform::(anonymous namespace)::S()::s", "AdMediation", nullptr},
    {"Analytics.cpp", "Platform::(anonymous namespace)::SharedAnalytics()::s", "Analytics", nullptr},
    {"Attribution.cpp", "Platform::(anonymous namespace)::SharedAttribution()::s", "Attribution", nullptr},
    {"CrashAnalytics.cpp", "Platform::(anonymous namespace)::SharedCrashAnalytics()::s", "CrashAnalytics", nullptr},
    {"NativeDialog.cpp", "Platform::(anonymous namespace)::SharedDialogs()::s", "NativeDialog", nullptr},
    {"LocalNotifications.cpp", "Platform::(anonymous namespace)::State()::state", "LocalNotifications", nullptr},
    {"HapticView.cpp", "Platform::(anonymous namespace)::Finder()::finder", "HapticPlatform", nullptr},
    {"SdkHost.cpp", "Platform::(anonymous namespace)::DefaultHost()::host", "SdkHost", nullptr},
    {"AudioManager.cpp", "Oriel::(anonymous namespace)::State()::state", "AudioManager", nullptr},
    {"LocalNotification.cpp", "Oriel::(anonymous namespace)::SharedNotifications()::state", "LocalNotification", nullptr},
    {"Level.cpp", "Oriel::(anonymous namespace)::SharedLevel()::state", "Level", nullptr},
    {"RemoteVars.cpp", "Oriel::(anonymous namespace)::SharedRemoteVars()::state", "RemoteVars", nullptr},
    {"RewardedAdProvider.cpp", "Oriel::(anonymous namespace)::Slot()::provider", "RewardedAdProvider", nullptr},
    {"SecurePrefs.cpp", "Oriel::(anonymous namespace)::SharedPrefs()::s", "SecurePrefs", nullptr},
    // (The store's save events: their listener counts are part of its description.)
    {"SecurePrefs.cpp", "Oriel::SecurePrefs::OnBeforeSaveProgress()::e", "SecurePrefs", nullptr},
    {"SecurePrefs.cpp", "Oriel::SecurePrefs::OnSaveFailed*", "SecurePrefs", nullptr},
    {"Vibration.cpp", "Oriel::(anonymous namespace)::SharedVibration()::state", "Vibration", nullptr},
    {"ButtonEx.cpp", "Oriel::UI::ButtonEx::OnMouse*", "ButtonEx", nullptr},
    {"ButtonEx.cpp", "Oriel::UI::(anonymous namespace)::HoverLiftSwitch()::on", "ButtonEx", nullptr},
    {"UserData.cpp", "Mintfall::(anonymous namespace)::S()::state", "UserData", nullptr},
    {"Coin.cpp", "Mintfall::(anonymous namespace)::Counts()::counts", "Coin::CountDict", nullptr},
    {"*", "Mintfall::GameController::AttemptNum", "GameController::AttemptNum", nullptr},
    {"Files.cpp", "Engine::(anonymous namespace)::P()::p", "Paths", nullptr},
    {"KeyValueStore.cpp", "Engine::(anonymous namespace)::SharedStore()::s", "KeyValueStore", nullptr},
    {"Layers.cpp", "Engine::LayerMask::Names*", "LayerMask", nullptr},
    {"Screen.cpp", "Engine::(anonymous namespace)::SharedScreen()::s", "Screen", nullptr},
    {"Screen.cpp", "Engine::(anonymous namespace)::FullScreenHandler()::handler", "Screen", nullptr},
    {"StateDump.cpp", "Engine::(anonymous namespace)::Sections()::s", "StateDump", nullptr},
    {"FrameErrors.cpp", "Engine::(anonymous namespace)::Kept()::kept", "FrameErrors", nullptr},
    {"ParticleSystem.cpp", "Engine::(anonymous namespace)::DensityShare()::share", "ParticleDensity", nullptr},
    {"Random.cpp", "Engine::(anonymous namespace)::g_seed", "Random", nullptr},
    {"Random.cpp", "Engine::Random::Engine()::rng", "Random", nullptr},
    {"*", "Engine::AppEvents::FocusChanged()::e", "AppEvents", nullptr},

    // Kept for the whole process.
    {"ProcessState.cpp", "Engine::(anonymous namespace)::Pieces()::list", nullptr, "the registry itself"},
    {"*", "Oriel::SceneSingleton<*", nullptr, Live},
    {"*", "Engine::Runtime::instance_", nullptr, Live},
    {"*", "Engine::AudioSystem::current_", nullptr, Live},
    {"*", "Engine::InputSystem::current_", nullptr, Live},
    {"*", "Engine::UI::EventSystem::current_", nullptr, Live},
    {"*", "Oriel::Spawner::default_", nullptr, Live},
    {"Camera.cpp", "Engine::Camera::Registry()::cameras", nullptr, Live},
    {"Canvas.cpp", "Engine::UI::Canvas::Registry()::canvases", nullptr, Live},
    {"WorldRenderer.cpp", "Engine::WorldRenderer::Registry()::all", nullptr, Live},
    {"Mesh.cpp", "Engine::(anonymous namespace)::LiveMeshes()::meshes", nullptr, Live},
    {"Renderer.cpp", "Engine::Renderer::PassRegistry()::passes", nullptr, Live},
    {"Chapter.cpp", "Oriel::(anonymous namespace)::Runner()::runner", nullptr,
     "a handle on a task runner of the live runtime, made again once empty"},
    {"*", "Oriel::CurrencyEffectManager<*", nullptr, "the haptics controller's subscriptions, which end with it"},
    {"GameSettings.cpp", "Mintfall::GameSettings::OnCoinSymbolsChanged()::changed", nullptr,
     "its one listener is the coin template's shared looks, kept for the process"},
    {"Renderer.cpp", "Engine::Renderer::RedrawRequested()::requested", nullptr,
     "a wish to draw, taken by the next frame of whichever renderer runs"},
    {"WorldRenderer.cpp", "Engine::WorldRenderer::RenderFrame()::frame", nullptr,
     "a frame stamp: only whether it changed matters"},
    {"MeshRenderer.cpp", "Engine::MeshRenderer::FindBaked*", nullptr, "a use stamp of the baked-image cache"},
    {"LocalNotification.cpp", "Oriel::LocalNotification::GetRandomNotification*", nullptr,
     "picks reminder texts at random on purpose"},
    {"Log.cpp", "Engine::(anonymous namespace)::State()::state", nullptr, "the process's logger and the tests' captures"},
    {"ModuleRegistry.cpp", "Platform::ModuleRegistry::Global()::registry", nullptr,
     "module types, registered during start-up"},
    {"BoosterSetup.cpp", "Mintfall::BoosterSetup::Configs()::configs", nullptr, "authored booster records, read once"},
    {"BoosterSetup.cpp", "Mintfall::(anonymous namespace)::SettingsFile()::file", nullptr,
     "the authored booster file, read and checked once"},
    {"Layers.cpp", "Engine::LayerMask::LayerToName*", nullptr, Authored},
    {"MeshRenderer.cpp", "Engine::(anonymous namespace)::Diffuse", nullptr, Authored},
    {"MeshRenderer.cpp", "Engine::(anonymous namespace)::LightDirection", nullptr, Authored},
    {"Tween.cpp", "Engine::Tween::Target() const::none", nullptr, Authored},
    {"LessonSetup.cpp", "Mintfall::(anonymous namespace)::*", nullptr, Authored},
    {"LessonSetup.cpp", "Mintfall::LessonSetup::LessonKeys*", nullptr, Authored},
    {"GameArt.cpp", "Mintfall::(anonymous namespace)::*", nullptr, Generated},
    {"GameArt.cpp", "Mintfall::GameArt::Names*", nullptr, Generated},
    {"GameSounds.cpp", "Mintfall::(anonymous namespace)::*", nullptr, Generated},
    {"GameSounds.cpp", "Mintfall::GameSounds::Names*", nullptr, Generated},
    {"HudArt.cpp", "Mintfall::HudArt::*", nullptr, Generated},
    {"AppScene.cpp", "Mintfall::(anonymous namespace)::*", nullptr, Generated},
    {"PuzzleScene.cpp", "Mintfall::(anonymous namespace)::BuildFunnelArt()::bar", nullptr, Generated},
    {"CoinTemplate.cpp", "Mintfall::(anonymous namespace)::SharedCoinLooks()::looks", nullptr, Generated},
    {"BoxTemplate.cpp", "Mintfall::(anonymous namespace)::SharedBoxLooks()::looks", nullptr, Generated},
    {"GrassTemplate.cpp", "Mintfall::(anonymous namespace)::SharedGrassLooks()::looks", nullptr, Generated},
    {"JailCellTemplate.cpp", "Mintfall::(anonymous namespace)::SharedJailCellLooks()::looks", nullptr, Generated},
    {"ParticleSystem.cpp", "Engine::ParticleSystem::SoftDot()::dot", nullptr, Generated},
    {"Image.cpp", "Engine::UI::(anonymous namespace)::GreyCache()::cache", nullptr, Generated},
    {"Font.cpp", "Engine::UI::(anonymous namespace)::State()::s", nullptr, "fonts, loaded once"},
    {"MeshRenderer.cpp", "Engine::MeshRenderer::BuildTriangles*", nullptr, Scratch},
    {"MeshRenderer.cpp", "Engine::MeshRenderer::DrawTriangles*", nullptr, Scratch},
    {"MeshRenderer.cpp", "Engine::MeshRenderer::Render*", nullptr, Scratch},
    {"SdlGraphics.cpp", "Engine::SdlGraphics::DrawGeometry*", nullptr, Scratch},
    {"SdlGraphics.cpp", "Engine::SdlGraphics::Blit*", nullptr, Scratch},
    {"InputUtils.cpp", "Mintfall::InputUtils::Shared()::results", nullptr, Scratch},
};

// One symbol found by GameStatics, in the form that Matches compares with a Known entry.
struct Static {
    std::string file;  // "*" when the linker shares it between files
    std::string symbol;
    // Orders by file and then symbol, so a std::set keeps internal statics of the same name in two
    // files apart, while a shared one met in several objects is stored once.
    bool operator<(const Static& o) const { return std::tie(file, symbol) < std::tie(o.file, o.symbol); }
};

// The file is compared first, then the symbol, either whole or as a prefix. For a merged object
// the file test is waived and the symbol alone decides, but "*" entries stay out because the
// object's local symbols are never shared ones.
bool Matches(const Known& k, const Static& s) {
    // A unity build merges source files into one object, whose name says nothing of them.
    const bool merged = s.file.rfind("unity_", 0) == 0 && std::string(k.file) != "*";
    // "*" is compared literally here and is no wildcard: it equals only the "*" that GameStatics
    // stores for symbols that are not local.
    if (k.file != s.file && !merged) return false;
    const std::string pattern = k.symbol;
    // Compares everything before the '*'. "Oriel::SceneSingleton<*" thus accepts every
    // instantiation of that template, and a symbol shorter than the prefix compares unequal.
    if (!pattern.empty() && pattern.back() == '*') return s.symbol.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    return s.symbol == pattern;
}

// Writable storage with static duration in the game's own namespaces, as the
// symbol table of each library names it. The section tells writable from
// read-only: sanitizer builds emit even constants as symbols of their own.
std::set<Static> GameStatics(std::string* error) {
    // Each line of the objdump output has to pass a chain of filters (layout, object type,
    // section, namespace) before its symbol is stored. On failure the result is empty and *error
    // is set; on success *error is left untouched, so the caller must pass in an empty string and
    // check it before using the set.
    std::set<Static> out;
    // The build supplies the library paths as one string separated by '|'. An empty string gives
    // an empty set and no error, which the test catches separately.
    std::stringstream libraries(MINTFALL_GAME_LIBRARIES);
    for (std::string library; std::getline(libraries, library, '|');) {
        // -t prints the symbol table and -C demangles the names. The quotes keep a path with
        // spaces in one piece. Error messages are discarded, so a failing objdump shows only as
        // missing output.
        const std::string command = "objdump -t -C '" + library + "' 2>/dev/null";
        // pclose as the deleter ends the pipe on every way out of the loop body, the early returns
        // included.
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
        // Catches only a pipe that could not be opened. popen starts a shell, so a missing objdump
        // still yields a valid pipe, and the line count below is what notices it.
        if (!pipe) {
            *error = "cannot run objdump";
            return {};
        }
        size_t lines = 0;
        std::string member;
        char buffer[4096];
        while (fgets(buffer, sizeof buffer, pipe.get())) {
            ++lines;
            std::string line(buffer);
            if (!line.empty() && line.back() == '\n') line.pop_back();
            // "Name.cpp.o:     file format elf64-x86-64" opens each member.
            if (const size_t format = line.find(":     file format "); format != std::string::npos) {
                // Remembered for all symbol lines up to the next header. Dropping ".o" turns
                // "Coin.cpp.o" into "Coin.cpp", the form the table uses; the length test keeps
                // size() - 2 from wrapping around on a very short name.
                member = line.substr(0, format);
                if (member.size() > 2 && member.compare(member.size() - 2, 2, ".o") == 0) member.resize(member.size() - 2);
                continue;
            }
            // address, seven flag characters, section, a tab, size, name
            const size_t flagsAt = line.find(' ');
            // With a 16-digit address the space is at index 16, the flags at 17 to 23, another
            // space at 24 and the section at 25, which is flagsAt + 9. The heading "SYMBOL TABLE:"
            // has its space at 6 and only 13 characters, fewer than 15, so it is skipped here.
            if (flagsAt == std::string::npos || line.size() < flagsAt + 9) continue;
            // The first flag is 'l' for a local symbol, one with internal linkage. Any other value
            // is treated as shared when the symbol is stored.
            const char binding = line[flagsAt + 1];
            const size_t sectionEnd = line.find('\t', flagsAt + 9);
            // Symbol lines have a tab after the section name; other text that got this far usually
            // has none and is dropped.
            if (sectionEnd == std::string::npos) continue;
            const std::string section = line.substr(flagsAt + 9, sectionEnd - flagsAt - 9);
            // Objects, and thread-local ones, which carry no object flag.
            const bool threadLocal = section.rfind(".tbss", 0) == 0 || section.rfind(".tdata", 0) == 0;
            // The seventh flag is 'O' for data objects, so functions, section symbols and file
            // names end here.
            if (line[flagsAt + 7] != 'O' && !threadLocal) continue;
            // Sections are tested by prefix because a variable may have one of its own, named
            // ".bss." plus its symbol. That prefix would also let in .data.rel.ro, which is
            // excluded: it holds constants that need relocation at load time and are read-only
            // afterwards. "*COM*" is uninitialised common storage.
            const bool writable = (section.rfind(".bss", 0) == 0 || section.rfind(".data", 0) == 0 ||
                                   section.rfind(".tbss", 0) == 0 || section.rfind(".tdata", 0) == 0 ||
                                   section == "*COM*") &&
                                  section.rfind(".data.rel.ro", 0) != 0;
            if (!writable) continue;
            // After the tab come the size, a space and the name. The name is the whole rest of the
            // line, since demangled names contain spaces themselves, as in "(anonymous
            // namespace)".
            const size_t nameAt = line.find(' ', sectionEnd + 1);
            if (nameAt == std::string::npos) continue;
            const std::string symbol = line.substr(nameAt + 1);
            // rfind with position 0 is a starts-with test. It drops the statics of the standard
            // library and of other dependencies, and also names such as "vtable for Engine::...",
            // which do not begin with the namespace.
            const bool ours = symbol.rfind("Engine::", 0) == 0 || symbol.rfind("Platform::", 0) == 0 ||
                              symbol.rfind("Oriel::", 0) == 0 || symbol.rfind("Mintfall::", 0) == 0;
            if (!ours || symbol.rfind("guard variable", 0) == 0) continue;
            // The registrations themselves (each file's is "<file>Registration").
            const std::string registration = "Registration";
            // The length is checked first so that the subtraction below cannot wrap around.
            if (symbol.size() > registration.size() &&
                symbol.compare(symbol.size() - registration.size(), registration.size(), registration) == 0)
                continue;
            // Only a local symbol keeps its file, because a shared one may turn up in any object
            // that uses it, and the file would then depend on which object was read.
            out.insert({binding == 'l' ? member : "*", symbol});
        }
        // Counted for each library, so one unreadable library is reported by name instead of
        // passing as a library without statics.
        if (lines == 0) {
            *error = "objdump read nothing from " + library;
            return {};
        }
    }
    return out;
}

TEST(ProcessStaticsTest, EveryStaticOfTheGameIsResetByARegisteredPieceOrKeptOnPurpose) {
    std::string error;
    const std::set<Static> statics = GameStatics(&error);
    // Stops here, since with an empty set every entry of the table would be reported as gone and
    // bury the real cause.
    ASSERT_TRUE(error.empty()) << error;
    // Covers the case without an error message: no library listed, or no symbol that passed the
    // filters.
    ASSERT_FALSE(statics.empty());

    // Runs parallel to `known`: used[i] records that entry i matched at least one static.
    std::vector<bool> used(std::size(known), false);
    for (const Static& s : statics) {
        bool listed = false;
        // Goes on after a match on purpose, because one static can fit several entries and each
        // must be marked. In a merged object BuildFunnelArt()::bar fits the "Mintfall::(anonymous
        // namespace)::*" entries as well as its own later one; stopping at the first would report
        // its own as no longer in the libraries.
        for (size_t i = 0; i < std::size(known); ++i)
            if (Matches(known[i], s)) used[i] = listed = true;
        // EXPECT rather than ASSERT, so a single run names all the unlisted statics.
        EXPECT_TRUE(listed) << s.symbol << " (" << s.file
                            << ") is process state no reset knows of: register it with ProcessState beside it and "
                               "list it here with its piece, or list it here as kept with the reason";
    }

    const std::vector<std::string> registered = Engine::ProcessState::Names();
    for (size_t i = 0; i < std::size(known); ++i) {
        const Known& k = known[i];
        EXPECT_TRUE(used[i]) << k.symbol << " (" << k.file << ") is listed but no longer in the libraries";
        // Compares the two null tests, so it fails both when neither field is set (true, true) and
        // when both are (false, false).
        EXPECT_NE(k.piece == nullptr, k.kept == nullptr) << k.symbol << ": either reset by a piece or kept";
        // Kept entries have a null `piece`, which must not reach the std::string comparison in the
        // search below.
        if (k.piece) {
            // Catches an entry whose registration was renamed or removed: the static would still
            // be listed, yet no piece of that name would put it back.
            const bool isRegistered = std::find(registered.begin(), registered.end(), k.piece) != registered.end();
            EXPECT_TRUE(isRegistered) << k.symbol << " is listed as reset by " << k.piece << ", which is not registered";
        }
    }
}

}  // namespace
