/*
 * Tests the rules shared by all boosters, the reading of their settings, and the undo booster from
 * tap to rewind. Taps go through the button, as a player's would, and the outcome is read from
 * three sides: the journal of notifications, the stock in the user data and the analytics events.
 * Since boosters act over several frames, the tests run frames between a tap and its checks, and
 * where the duration varies they loop up to a fixed number of frames. The settings tests need no
 * scene and feed JSON straight to the reader.
 */
#include "BoosterFixture.h"

#include "boosters/BoosterConfig.h"
#include "platform/Analytics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace BoosterTest;
using Mintfall::Booster;
using Mintfall::BoosterOnActivateAction;
using Mintfall::BoosterOnEmptyAction;
using Mintfall::BoosterSettings;

class BoosterFrameworkTest : public BoosterFixture {};

// What a tap on the extra-tray button does, by stock, empty action, the
// booster's own state and the state of another booster. The extra tray's
// effect begins as it starts, before the booster announces itself active.
struct TapCase {
    const char* name;
    int stock;
    BoosterOnEmptyAction empty;
    BoosterOnActivateAction action;
    bool alreadyActive;
    bool otherActive;
    // Covers the tested tap alone, since the journal is attached after any earlier activation.
    std::vector<std::string> events;
    // Includes what an earlier activation took: in SecondTapCancels the first tap brings 2 down to
    // 1, and the cancel gives nothing back.
    int stockAfter;
    // Number of "power_up_used" events. A free use after a cooldown sends none, while a use with
    // the empty action None sends one even at stock 0.
    size_t powerUps;
    bool activeAfter;
};
// GoogleTest finds this overload by argument type and prints the case's name in place of its raw
// bytes.
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

// The fixture is already a test class, so the parameter comes in through the interface and not
// through TestWithParam, which would bring in a second test base.
class TapRulesTest : public BoosterFixture, public ::testing::WithParamInterface<TapCase> {};

// The other booster is brought up first, then the extra tray itself if the case asks for it.
// Analytics and journal start after that, so what they hold belongs to the one tap under test.
TEST_P(TapRulesTest, ATapFollowsTheActivationRules) {
    const TapCase& c = GetParam();
    auto* registry = MakeBoosters({Config(BoosterType::TempTray, c.empty, c.action),
                                   Config(BoosterType::Undo, BoosterOnEmptyAction::Purchase)});
    Booster* extra = registry->GetBooster(BoosterType::TempTray);
    ASSERT_NE(extra, nullptr);
    SetStock(BoosterType::TempTray, c.stock);
    if (c.otherActive) {
        // An undo waiting for the tray to settle stays active.
        SetStock(BoosterType::Undo, 1);
        // A tray with collection disabled counts as busy, which keeps the undo active without
        // letting its effect begin.
        tray->IsCollectionDisabled = true;
        registry->GetBooster(BoosterType::Undo)->Activate();
        Frames(2);
        ASSERT_TRUE(registry->GetBooster(BoosterType::Undo)->IsActive);
    }
    if (c.alreadyActive) {
        extra->GetBoosterUI()->TryActivate();
        Frames(2);
        ASSERT_TRUE(extra->IsActive);
    }
    Platform::Analytics::Reset();
    Journal journal(*extra);
    extra->GetBoosterUI()->TryActivate();
    Frames(2);

    EXPECT_EQ(journal.log, c.events);
    EXPECT_EQ(UserData::Booster(BoosterType::TempTray), c.stockAfter);
    EXPECT_EQ(extra->IsActive, c.activeAfter);
    const auto powerUps = Platform::Analytics::EventsNamed("power_up_used");
    ASSERT_EQ(powerUps.size(), c.powerUps);
    for (const auto& e : powerUps) {
        EXPECT_EQ(e.fields["power_up_name"], "extra_space");
        // The mission id is the board's level, 10 by default in MakeBoosters.
        EXPECT_EQ(e.fields["mission_id"], "10");
        EXPECT_EQ(e.fields["mission_name"], "main_10");
        EXPECT_EQ(e.fields["mission_type"], "main");
    }
    // The cancel case is left out because the room is taken away over several frames after the
    // booster has ended, so the two flags need not agree yet.
    if (!c.alreadyActive) {
        EXPECT_EQ(tray->IsAdditionalStackEnabled, c.activeAfter);
    }
}

using E = BoosterOnEmptyAction;
using A = BoosterOnActivateAction;
// The last three cases differ in the activate action. With DisableOther the tap is refused while
// the undo is active, with the same reason word as for the booster's own activity; DisableAll and
// None go ahead and take the one in stock.
const TapCase tapCases[] = {
    {"PaidUse", 2, E::Purchase, A::DisableOther, false, false, {"effect(paid)", "activated"}, 1, 1, true},
    // The offer would open; nothing is activated or taken.
    {"EmptyWithPurchase", 0, E::Purchase, A::DisableOther, false, false, {}, 0, 0, false},
    {"EmptyWithCooldownIsFree", 0, E::Cooldown, A::DisableOther, false, false, {"effect(cooldown)", "activated"}, 0, 0,
     true},
    // Reachable only past a greyed button: the use takes nothing from an empty stock.
    {"EmptyWithNone", 0, E::None, A::None, false, false, {"effect(paid)", "activated"}, 0, 1, true},
    {"SecondTapCancels", 2, E::Purchase, A::DisableOther, true, false, {"failed(IsActive)", "deactivated"}, 1, 0,
     false},
    {"RefusedWhileAnotherIsActive", 1, E::Purchase, A::DisableOther, false, true, {"failed(IsActive)"}, 1, 0, false},
    {"DisableAllDoesNotWaitForOthers", 1, E::Purchase, A::DisableAll, false, true, {"effect(paid)", "activated"}, 0, 1,
     true},
    {"NoneDoesNotWaitForOthers", 1, E::Purchase, A::None, false, true, {"effect(paid)", "activated"}, 0, 1, true},
};
// GoogleTest accepts only letters, digits and underscores in these generated names, and they must
// be unique, so case names are written without spaces.
INSTANTIATE_TEST_SUITE_P(Cases, TapRulesTest, ::testing::ValuesIn(tapCases),
                         [](const ::testing::TestParamInfo<TapCase>& p) { return std::string(p.param.name); });

// The refusal comes with the reason "Empty" although three are in stock, so that word must not be
// read as being about the stock alone.
TEST_F(BoosterFrameworkTest, UndoIsRefusedWhileTheTrayCanStillMatchAndNothingIsTaken) {
    auto* registry = MakeBoosters({Config(BoosterType::Undo, BoosterOnEmptyAction::Purchase)});
    Booster* undo = registry->GetBooster(BoosterType::Undo);
    SetStock(BoosterType::Undo, 3);
    Place(tray, Mintfall::ColorType::Red, 8);  // a full match tray, not yet collected
    ASSERT_TRUE(tray->HasPossibleMatches());
    Journal journal(*undo);
    undo->GetBoosterUI()->TryActivate();
    Frames(2);
    EXPECT_EQ(journal.log, (std::vector<std::string>{"failed(Empty)"}));
    EXPECT_EQ(UserData::Booster(BoosterType::Undo), 3);
    EXPECT_TRUE(Platform::Analytics::EventsNamed("power_up_used").empty());
}

// Unlike the extra tray, the undo announces itself active while it is still waiting, and payment
// belongs to the start of the effect. The journal therefore shows "activated" with no effect
// entry. The tray is freed after the cancel to show that the abandoned wait does not resume and
// take the stock.
TEST_F(BoosterFrameworkTest, ACancelBeforeTheEffectBeginsConsumesNothing) {
    auto* registry = MakeBoosters({Config(BoosterType::Undo, BoosterOnEmptyAction::Purchase)});
    Booster* undo = registry->GetBooster(BoosterType::Undo);
    SetStock(BoosterType::Undo, 1);
    tray->IsCollectionDisabled = true;  // the tray is busy: the undo waits
    Journal journal(*undo);
    undo->GetBoosterUI()->TryActivate();
    Frames(3);
    undo->GetBoosterUI()->TryActivate();
    tray->IsCollectionDisabled = false;
    Frames(3);
    EXPECT_EQ(journal.log, (std::vector<std::string>{"activated", "failed(IsActive)", "deactivated"}));
    EXPECT_EQ(UserData::Booster(BoosterType::Undo), 1);
    EXPECT_FALSE(undo->IsActive);
}

TEST_F(BoosterFrameworkTest, TheCooldownCountsDownOnTheButtonAndStopsWhenOneIsBought) {
    auto* registry = MakeBoosters({Config(BoosterType::Undo, BoosterOnEmptyAction::Cooldown)});
    Booster* undo = registry->GetBooster(BoosterType::Undo);
    Mintfall::BoosterUI* button = undo->GetBoosterUI();
    Journal journal(*undo);
    // The cooldown is started by hand on both the booster and its button, with no tap, so the
    // journal stays empty until the timer itself reports something.
    undo->ApplyCooldown();
    button->OnEffectStarted(true);
    EXPECT_FLOAT_EQ(undo->cooldownTimer, 90);
    Frames(1);
    // One frame leaves slightly less than 90 seconds, and the clock shows whole seconds rounded
    // down: 89, or 01:29.
    EXPECT_EQ(button->textCooldown->text, "01:29");
    while (undo->cooldownTimer > 45) Frames(1);
    // The loop stops at the first frame no longer above 45, so half of 90 is left on the dial, and
    // the remainder just under 45 reads 00:44.
    EXPECT_NEAR(button->iconDuration->fillAmount, 0.5f, 0.01f);
    EXPECT_EQ(button->textCooldown->text, "00:44");

    SetStock(BoosterType::Undo, 1);
    // Gaining stock stops the timer but keeps its remaining value, which ten more frames must not
    // change.
    EXPECT_FALSE(undo->startTimer);
    const float left = undo->cooldownTimer;
    Frames(10);
    EXPECT_FLOAT_EQ(undo->cooldownTimer, left);
    EXPECT_FALSE(button->IsInCooldown());
    EXPECT_TRUE(journal.log.empty()) << "no cooldownCompleted for a bought booster";

    // A cooldown left to run out ends once, with the free use ready.
    SetStock(BoosterType::Undo, 0);
    undo->cooldownTimer = 0;
    undo->ApplyCooldown();
    // A tiny remainder replaces the full cooldown so that ten frames are enough to run it out. The
    // journal must hold a single entry, which shows that the frames after the end do not report it
    // again.
    undo->cooldownTimer = 0.05f;
    Frames(10);
    EXPECT_EQ(journal.log, (std::vector<std::string>{"cooldownCompleted"}));
    EXPECT_TRUE(button->HasFreeUseFromCooldown());
}

// Four records give two boosters: Shuffle is disabled, and MagicWand is enabled but gets no
// booster from Init. Bar children follow the same order as the registry, Undo before TempTray.
// Asking for the level of a kind without a booster gives -1, and asking for the booster itself
// gives null.
TEST_F(BoosterFrameworkTest, InitMakesEnabledKnownKindsInConfigurationOrder) {
    BoosterConfig shuffle = Config(BoosterType::Shuffle, BoosterOnEmptyAction::Purchase);
    shuffle.isEnabled = false;
    BoosterConfig wand = Config(BoosterType::MagicWand, BoosterOnEmptyAction::Purchase);
    auto* registry = MakeBoosters({Config(BoosterType::Undo, BoosterOnEmptyAction::Purchase, A::None, 3), shuffle, wand,
                                   Config(BoosterType::TempTray, BoosterOnEmptyAction::Purchase, A::None, 5)});
    ASSERT_EQ(registry->Boosters().size(), 2u);
    EXPECT_EQ(registry->Boosters()[0]->GetBoosterType(), BoosterType::Undo);
    EXPECT_EQ(registry->Boosters()[1]->GetBoosterType(), BoosterType::TempTray);
    auto* bar = Mintfall::BoosterUIController::Instance()->bottomElementContainer.get();
    ASSERT_EQ(bar->transform().childCount(), 2u);
    EXPECT_EQ(bar->transform().GetChild(0)->gameObject().GetComponent<Mintfall::BoosterUI>(),
              registry->GetBoosterUI(BoosterType::Undo));
    EXPECT_EQ(registry->GetBoosterIntroducedLevelAt(BoosterType::TempTray), 5);
    EXPECT_EQ(registry->GetBoosterIntroducedLevelAt(BoosterType::MagicWand), -1);
    EXPECT_EQ(registry->GetBooster(BoosterType::Shuffle), nullptr);
    EXPECT_EQ(registry->GetBooster(BoosterType::Undo)->FtueAmount, 2);
}

TEST_F(BoosterFrameworkTest, TheEndOfPlayHoldKeepsButtonsOffUntilARevive) {
    auto* registry = MakeBoosters({Config(BoosterType::TempTray, BoosterOnEmptyAction::Purchase)});
    Mintfall::BoosterUI* button = registry->GetBoosterUI(BoosterType::TempTray);
    Frames(1);
    ASSERT_TRUE(button->Interactable());
    registry->ForceDisableAllBoostersUI();
    // Several frames pass under the hold because the button's state is refreshed as frames run;
    // the hold has to outlast those refreshes.
    Frames(3);
    EXPECT_FALSE(button->Interactable());
    EXPECT_TRUE(button->IsGreyed());
    registry->RevokeForceDisableAllBoostersUI();
    Frames(1);
    EXPECT_TRUE(button->Interactable());
}

// The viewport is split at 0.25 and 0.75, and each of these edges belongs to the part on its
// right. Both 0.9 and the far edge 1.0 give 2, while positions outside 0 to 1 give -1, meaning no
// curve.
TEST(GiveBoosterFlight, TheCurveDependsOnWhereTheFlightStarts) {
    using Mintfall::BoosterController;
    EXPECT_EQ(BoosterController::CurveForViewportX(0.1f), 0);   // right-hand curve
    EXPECT_EQ(BoosterController::CurveForViewportX(0.25f), 1);
    EXPECT_EQ(BoosterController::CurveForViewportX(0.5f), 1);   // middle
    EXPECT_EQ(BoosterController::CurveForViewportX(0.75f), 2);
    EXPECT_EQ(BoosterController::CurveForViewportX(0.9f), 2);   // left-hand
    EXPECT_EQ(BoosterController::CurveForViewportX(1.0f), 2);
    EXPECT_EQ(BoosterController::CurveForViewportX(-0.01f), -1);
    EXPECT_EQ(BoosterController::CurveForViewportX(1.01f), -1);
}

// Settings records -------------------------------------------------------------

nlohmann::json GoodRecord(const char* type = "Undo") {
    // A record that reads without errors, from which each bad case departs in one respect. The
    // keys must match the reader's spelling exactly, "introductedAtLevel" included, or the record
    // is rejected for a missing field.
    return {{"isEnabled", true},        {"boosterType", type},        {"onActivateAction", "DisableOther"},
            {"onEmptyAction", "Purchase"}, {"introductedAtLevel", 3},  {"cooldownDuration", 0},
            {"ftueAmount", 2},          {"coinPrice", 100},           {"textTitle", "Undo"},
            {"textInformation", "i"},   {"description", "d"},         {"iconTextTitle", ""},
            {"boosterSpriteEnabled", "icon"}, {"boosterSpriteDisabled", "icon"}, {"previewImage", "icon"},
            {"HardLevelSprite", ""},    {"imageTitle", ""}};
}

// Stands in for the art lookup and knows the single name "icon". An empty result is what the
// reader turns into the "unknown art" message.
std::optional<Engine::Sprite> KnowsIcon(const std::string& name) {
    if (name != "icon") return std::nullopt;
    return Engine::Sprite::From(std::make_shared<Engine::Image>(4, 4));
}

// `spoil` edits a good TempTray record in place, and `message` is the expected text without its
// "record 2: " prefix.
struct BadRecord {
    const char* name;
    std::function<void(nlohmann::json&)> spoil;
    const char* message;
};
void PrintTo(const BadRecord& c, std::ostream* os) { *os << c.name; }

class BadRecordTest : public ::testing::TestWithParam<BadRecord> {};

// The bad record sits between two good ones, so the test shows that reading goes on past it and
// keeps the order. Messages count records from 1, which makes the middle one record 2.
TEST_P(BadRecordTest, IsLeftOutWithAMessageNamingTheField) {
    nlohmann::json bad = GoodRecord("TempTray");
    GetParam().spoil(bad);
    const nlohmann::json file = {{"boosters", {GoodRecord("Undo"), bad, GoodRecord("Shuffle")}}};
    std::vector<std::string> errors;
    const auto records = BoosterSettings::Read(file, KnowsIcon, errors);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].boosterType, BoosterType::Undo);
    EXPECT_EQ(records[1].boosterType, BoosterType::Shuffle);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], std::string("record 2: ") + GetParam().message);
}

// Numbers are checked for kind before range: -1 is an integer and gets the range message, while
// 1e12 is a floating-point value in JSON and fails as not being a whole number. The duplicate case
// turns the middle record into a second Undo, and the first one stays.
const BadRecord badRecords[] = {
    {"MissingField", [](nlohmann::json& r) { r.erase("cooldownDuration"); }, "missing field \"cooldownDuration\""},
    {"UnknownKind", [](nlohmann::json& r) { r["boosterType"] = "Hammer"; },
     "field \"boosterType\" names no known value \"Hammer\" (one of TempTray, Shuffle, Undo, MagicWand)"},
    {"WrongType", [](nlohmann::json& r) { r["isEnabled"] = "yes"; }, "field \"isEnabled\" must be true or false"},
    {"NegativeLevel", [](nlohmann::json& r) { r["introductedAtLevel"] = -1; },
     "field \"introductedAtLevel\" must be a whole number from 0 to 2147483647"},
    {"HugePrice", [](nlohmann::json& r) { r["coinPrice"] = 1e12; }, "field \"coinPrice\" must be a whole number"},
    {"UnknownArt", [](nlohmann::json& r) { r["previewImage"] = "nothing"; },
     "field \"previewImage\" names unknown art \"nothing\""},
    {"SecondRecordOfAKind", [](nlohmann::json& r) { r["boosterType"] = "Undo"; },
     "a second record for Undo (the first one holds)"},
    {"NotAnObject", [](nlohmann::json& r) { r = 3; }, "a record must be a JSON object"},
};
INSTANTIATE_TEST_SUITE_P(Cases, BadRecordTest, ::testing::ValuesIn(badRecords),
                         [](const ::testing::TestParamInfo<BadRecord>& p) { return std::string(p.param.name); });

// The three inputs are an array, an object whose "boosters" is a number, and a null value. The
// fault concerns the file as a whole, so the message carries no record number.
TEST(BoosterSettingsTest, AFileOfTheWrongShapeGivesNoRecordsAndOneMessage) {
    for (const nlohmann::json& file : {nlohmann::json::array(), nlohmann::json{{"boosters", 3}}, nlohmann::json{}}) {
        std::vector<std::string> errors;
        EXPECT_TRUE(BoosterSettings::Read(file, KnowsIcon, errors).empty());
        EXPECT_EQ(errors, std::vector<std::string>{"the file must be a JSON object with a \"boosters\" list"});
    }
}

}  // namespace

namespace {

using namespace BoosterTest;

class BoosterUndoTest : public BoosterFixture {
protected:
    // Adds a pile of two coins of one colour to the board, taps it and lets 45 frames pass, so
    // that the coins have arrived before the caller tries an undo. MakeBoosters must have run
    // first, since the pile is attached to its board.
    Mintfall::Group* TakePile(Mintfall::ColorType c) {
        auto* go = BoardTest::BuildPile(2, &gc->transform());
        auto* g = go->GetComponent<Mintfall::Group>();
        g->InitPredefined({c, c});
        gc->GroupList.push_back(g);
        Frames(1);
        g->Collect();
        Frames(45);
        return g;
    }
};

// Green is neither the current nor the next colour, so the pile's coins end up waiting in the main
// tray, and the undo has to empty it again.
TEST_F(BoosterUndoTest, APaidUndoRewindsTheLastTapAndTheButtonIsGreyWithNothingLeftToUndo) {
    auto* registry = MakeBoosters({Config(BoosterType::Undo, Mintfall::BoosterOnEmptyAction::Purchase)});
    Mintfall::BoosterUI* button = registry->GetBoosterUI(BoosterType::Undo);
    SetStock(BoosterType::Undo, 1);
    Frames(1);
    EXPECT_FALSE(button->Interactable()) << "nothing to undo yet";
    EXPECT_TRUE(button->IsGreyed());

    Mintfall::Group* pile = TakePile(Mintfall::ColorType::Green);
    ASSERT_FALSE(pile->IsCollectible);
    Frames(1);
    EXPECT_TRUE(button->Interactable());
    Platform::Analytics::Reset();
    button->TryActivate();
    // The rewind takes several frames. The limit of 60 makes a stuck one fail at the next check
    // and not hang the run.
    for (int i = 0; i < 60 && registry->GetBooster(BoosterType::Undo)->IsActive; ++i) Frames(1);
    EXPECT_FALSE(registry->GetBooster(BoosterType::Undo)->IsActive);
    EXPECT_TRUE(pile->IsCollectible);
    EXPECT_EQ(tray->StackCount(), 0);
    EXPECT_EQ(UserData::Booster(BoosterType::Undo), 0);
    const auto used = Platform::Analytics::EventsNamed("power_up_used");
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0].fields["power_up_name"], "undo");
    Frames(1);
    EXPECT_FALSE(button->Interactable());
}

// Two piles are taken, then three taps follow: the first starts a rewind, the second cancels the
// booster and the third queues another undo. If the third started at once, two rewinds would work
// on the same tray.
TEST_F(BoosterUndoTest, TapsDuringARewindNeverStartASecondOne) {
    auto* registry = MakeBoosters({Config(BoosterType::Undo, Mintfall::BoosterOnEmptyAction::Purchase)});
    Mintfall::BoosterUI* button = registry->GetBoosterUI(BoosterType::Undo);
    SetStock(BoosterType::Undo, 5);
    Mintfall::Group* first = TakePile(Mintfall::ColorType::Green);
    Mintfall::Group* second = TakePile(Mintfall::ColorType::Blue);
    button->TryActivate();
    Frames(2);
    ASSERT_TRUE(recorder->IsRewinding());
    button->TryActivate();  // cancels the booster; the rewind goes on
    button->TryActivate();  // a new undo waits for it
    ASSERT_TRUE(recorder->IsRewinding());
    // Two steps were recorded and the running rewind has taken one, so a second one starting early
    // would show here as 0.
    EXPECT_EQ(recorder->RecordedSteps().size(), 1u);
    for (int i = 0; i < 120 && registry->IsAnyActive(); ++i) Frames(1);
    EXPECT_TRUE(second->IsCollectible);
    EXPECT_TRUE(first->IsCollectible);
    // From 5 to 3: the cancelled undo had already begun and stays paid, the queued one pays when
    // its turn comes, and the cancelling tap costs nothing.
    EXPECT_EQ(UserData::Booster(BoosterType::Undo), 3);
    EXPECT_EQ(tray->StackCount(), 0);
    EXPECT_TRUE(tray->TargetStack().empty());
}

}  // namespace
