// A save whose entries decipher but hold text of the wrong kind for the value
// they stand for: the game plays on with the neutral value, says so once, and
// the next save writes a sound file.
#include "GameHarness.h"
#include "TapTargets.h"

#include "app/AppController.h"
#include "app/FadeController.h"
#include "app/LoadingController.h"
#include "app/UserData.h"
#include "core/GameController.h"
#include "core/Group.h"
#include "core/StackController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "feedback/SoundController.h"
#include "services/SecurePrefs.h"
#include "services/SessionManager.h"
#include "services/Vibration.h"

#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

using Mintfall::GameController;
using Mintfall::UserData;
using Oriel::SecurePrefs;

namespace {

// One damaged entry and its three expected results: what the running game shows, the single
// warning, and the text in the file after the next save.
struct BadValue {
    const char* key;
    const char* text;
    const char* repaired;  // the entry as the next save writes it
    // Used only in the failure message; playerSees does the checking.
    const char* sees;      // what the player gets instead
    std::function<bool()> playerSees;
};

// Labels a failing case in the form currency_coins = "12 coins".
void PrintTo(const BadValue& v, std::ostream* os) { *os << v.key << " = \"" << v.text << "\""; }

// The controller once the level can really be played, otherwise null. A missing app or loading
// controller counts as covered, and testing for it first also keeps the fade and loading calls off
// a null pointer.
GameController* Playing() {
    auto* gc = GameController::Instance();
    auto* loading = Mintfall::LoadingController::Instance();
    auto* app = Mintfall::AppController::Instance();
    const bool covered = !app || app->fade->gameObject().activeSelf() || !loading || loading->IsLoading();
    return gc && gc->IsGameStarted() && !covered ? gc : nullptr;
}

class DamagedSaveValuesTest : public TestSupport::GameHarness, public ::testing::WithParamInterface<BadValue> {
protected:
    // Read in binary mode so that no byte is changed on the way. A file that can't be opened gives
    // an empty string.
    std::string SaveBytes() {
        std::ifstream in(dir.File("save.dat"), std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

// Two launches share one data directory: the first makes the save and damages an entry, the second
// has to live with it. The last step saves again and reads the file back.
TEST_P(DamagedSaveValuesTest, PlayGoesOnWithTheNeutralValueAndTheNextSaveRepairsTheEntry) {
    const BadValue& bad = GetParam();
    // A real save of a first session, with one entry damaged in it.
    Boot();
    ASSERT_GT(StepUntil(GameSceneLoaded), 0);
    // Written through the normal store, so the entry itself is well formed and only its text is of
    // the wrong kind.
    SecurePrefs::SetString(bad.key, bad.text);
    // The next Boot resets the process state, so the damaged entry has to be on disk to reach the
    // second launch.
    SecurePrefs::SaveToDisk();

    // Starts after the first launch and before the second, so warnings given while the damaged
    // save loads are counted and earlier ones are not.
    Engine::LogCapture log;
    Boot();
    ASSERT_GT(StepUntil([] { return Playing() != nullptr; }), 0) << "the level never opened";
    GameController& gc = *Playing();
    Mintfall::Group* pile = nullptr;
    // There is no break, so the last pile that is collectible and has a point on screen is the one
    // tapped.
    for (Mintfall::Group* g : gc.gameObject().GetComponentsInChildren<Mintfall::Group>())
        if (g->IsCollectible && TestSupport::PileScreenPoint(*g)) pile = g;
    ASSERT_NE(pile, nullptr);
    ASSERT_TRUE(TestSupport::TapPile(*pile));
    auto* tray = Mintfall::StackController::Instance();
    EXPECT_GT(StepUntil([tray] { return tray->StackCount() + tray->TargetStack().size() > 0; }, 30), 0)
        << "the first tap collected nothing";
    EXPECT_TRUE(bad.playerSees()) << "expected: " << bad.sees;

    // A warning counts only if it holds both the key and the quoted text. Exactly one is wanted,
    // so a value that is read several times must not be reported each time.
    int warnings = 0;
    for (const std::string& t : log.Texts(Engine::LogLevel::Warning))
        if (t.find(bad.key) != std::string::npos && t.find('"' + std::string(bad.text) + '"') != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 1) << "one warning names the key and the text";
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());

    SecurePrefs::SaveToDisk();
    // Looks at the file and not at the values in memory. A dropped entry fails too, because at()
    // throws on a missing key.
    EXPECT_EQ(SecurePrefs::DeserializeToDictionary(SaveBytes()).at(bad.key), bad.repaired);
}

// The rows cover text that is no number, a number with a tail (12 coins), a fraction, and -3,
// which is a proper integer but out of range. For 1.5, plain truncation would also give 1, so
// there the warning count is what shows that the text was rejected.
INSTANTIATE_TEST_SUITE_P(
    WrongKinds, DamagedSaveValuesTest,
    ::testing::Values(
        BadValue{"user_current_level_main", "abc", "1", "level 1",
                 [] { return Playing()->CurrentLevel == 1; }},
        BadValue{"user_current_level_main", "-3", "1", "level 1: a negative level is no level",
                 [] { return Playing()->CurrentLevel == 1; }},
        BadValue{"user_level_attempt_main", "1.5", "1", "the first attempt",
                 [] { return GameController::AttemptNum == 1; }},
        BadValue{"sound_sfx_enabled", "maybe", "True", "effects on",
                 [] { return Mintfall::SoundController::SfxEnabled(); }},
        BadValue{"Oriel_SessionManager_SessionCount", "xyz", "1", "a count from 0, so this is session 1",
                 [] { return Oriel::SessionManager::SessionCount() == 1; }},
        BadValue{"user_boosters_Undo", "NaN", "0", "no undo in stock",
                 [] { return UserData::Booster(Mintfall::BoosterType::Undo) == 0; }},
        BadValue{"Oriel_Vibration_IsEnabled", "perhaps", "False", "haptics off, as on a fresh install",
                 [] { return !Oriel::Vibration::IsEnabled(); }},
        BadValue{"currency_coins", "12 coins", "0", "no coins",
                 [] { return UserData::Coins() == 0; }}),
    [](const ::testing::TestParamInfo<BadValue>& p) {
        // The index keeps names unique where a key appears twice: user_current_level_main_0 and
        // user_current_level_main_1.
        std::string name = std::string(p.param.key) + "_" + std::to_string(p.index);
        // The cast matters because isalnum is undefined for negative char values.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

}  // namespace
