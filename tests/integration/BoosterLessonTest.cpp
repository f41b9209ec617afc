// The booster lessons in the running game on a fresh profile: the unlock
// popup and its gift on the booster's introduction level, the hand on the
// button, and the extra tray's two messages.
#include "GameHarness.h"
#include "LessonTaps.h"
#include "TapTargets.h"

#include "app/LoadingController.h"
#include "app/UserData.h"
#include "boosters/Booster.h"
#include "boosters/BoosterController.h"
#include "boosters/BoosterUI.h"
#include "boosters/BoosterUIController.h"
#include "boosters/BoosterUnlockedPopUpUI.h"
#include "core/Coin.h"
#include "core/GameController.h"
#include "core/Group.h"
#include "core/Layers.h"
#include "core/StackController.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/LessonSetup.h"
#include "scenes/PuzzleScene.h"
#include "services/SecurePrefs.h"
#include "services/ui/ButtonEx.h"
#include "ui/HighlightOverlayController.h"
#include "ui/IconHandUI.h"
#include "ui/InGameUIController.h"
#include "ui/OverlayUI.h"
#include "ui/PanelWinUIController.h"
#include "ui/RetryUIController.h"
#include "ui/TutorialBoosterExtraSpace.h"
#include "ui/TutorialBoosterShuffle.h"
#include "ui/TutorialBoosterUndo.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

using Mintfall::BoosterType;
using Mintfall::GameController;
using Mintfall::Group;
using Mintfall::StackController;
using Mintfall::UserData;

namespace {

// The tests share one booted game and move it frame by frame through Step and StepUntil, taking a
// StepUntil result above zero to mean that the condition came true within the limit. Play has to
// run first, because Game, Tray, Popup and Button dereference what they find without a check.
// Waits are worked out at 60 frames to the second.
class BoosterLessonTest : public TestSupport::GameHarness {
protected:
    /// Boots on `level`; `scene` may change the puzzle scene once built.
    void Play(int64_t level, std::function<void()> scene = {}) {
        auto o = Options();
        o.level = level;
        Boot(o);
        // The replacement builder is registered after Boot, so it counts on the puzzle scene not
        // having been built yet. It runs during the frames stepped below, after this statement has
        // ended, which is why it holds its own copy of `scene`. The standard build comes first so
        // that `scene` has something to change.
        if (scene)
            game->runtime().scenes().RegisterBuilder("game", [scene](Engine::Scene& s) {
                Mintfall::PuzzleScene::Build(s);
                scene();
            });
        // A failed ASSERT leaves just this helper, not the test that called it, so on a timeout
        // the lines after Play would go on with a board that is not ready. The limit of 3000
        // frames is 50 seconds of play.
        ASSERT_GT(StepUntil([] { return LevelReady(); }, 3000), 0);
        Step(2);
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) game->Step();
    }
    static GameController& Game() { return *GameController::Instance(); }
    /// The board is built and the loading screen has gone: the lessons have heard of it.
    static bool LevelReady() {
        // Polled from the first frames after booting, when neither singleton need exist yet, hence
        // the null checks ahead of the calls. The conditions have to hold in the same frame: a
        // finished board behind a loading screen does not count.
        auto* g = GameController::Instance();
        auto* loading = Mintfall::LoadingController::Instance();
        return g && g->IsGameStarted() && g->IsGenerationDone() && loading && !loading->IsLoading();
    }
    static StackController& Tray() { return *StackController::Instance(); }
    static Mintfall::BoosterUnlockedPopUpUI& Popup() {
        return *Engine::FindObjectOfType<Mintfall::BoosterUnlockedPopUpUI>(true);
    }
    static Mintfall::BoosterUI* Button(BoosterType type) {
        return Mintfall::BoosterController::Instance()->GetBoosterUI(type);
    }
    // An active body is not enough, since the popup opens and closes by scaling: at a scale of
    // 0.01 or less it counts as closed.
    static bool PopupOpen() {
        auto* body = Popup().goPopUp.get();
        return body && body->activeInHierarchy() && body->transform().localScale().x > 0.01f;
    }
    // Reads the lesson's name out of the state that LessonSetup writes as JSON. A null entry
    // becomes an empty string, so the tests compare with "" when no lesson should be on screen.
    static std::string Showing() {
        nlohmann::json out;
        Mintfall::LessonSetup::WriteState(out);
        return out["tutorial"]["showing"].is_null() ? "" : out["tutorial"]["showing"].get<std::string>();
    }
    // Looks at the shared overlay of HighlightOverlayController. The unlock popup has a separate
    // overlay, and one of the tests needs to tell the two apart.
    static bool DimmerUp() {
        auto* h = Mintfall::HighlightOverlayController::Instance();
        return h->overlay->imageOverlay->gameObject().activeSelf();
    }
    /// Taps the popup's collect button as soon as it works.
    void Collect() {
        // The popup appears with its button dead and a tap sent then would be lost, so this waits
        // up to two seconds for it. The two frames after the tap let the click be handled before
        // the caller reads the stock.
        ASSERT_GT(StepUntil([] { return Popup().buttonCollect->interactable; }, 120), 0);
        TestSupport::TapElement(*Popup().buttonCollect);
        Step(2);
    }
    /// Takes a pile, best for filling the tray when `fill`, else best for matching.
    bool TakePile(bool fill) {
        Group* best = nullptr;
        int bestScore = 0;
        for (Group* g : Game().gameObject().GetComponentsInChildren<Group>()) {
            if (!g->IsCollectible || !TestSupport::PileScreenPoint(*g)) continue;
            // A coin of the tray's current colour weighs 5 against 1 for another colour. With red
            // in the tray, a pile of 3 red and 2 blue scores 15 - 2 = 13 for matching and 2 - 15 =
            // -13 for filling, while 4 blue coins score -4 and 4. Filling therefore goes for large
            // piles without the tray's colour.
            int score = 0;
            for (Mintfall::Coin* c : g->Coins())
                if (c) score += c->Color() == Tray().currentTrayColor ? (fill ? -5 : 5) : (fill ? 1 : -1);
            // The null check lets the first candidate in even with a negative score. After that a
            // pile must score strictly higher, so the first one found wins a tie.
            if (!best || score > bestScore) {
                best = g;
                bestScore = score;
            }
        }
        if (!best || !TestSupport::TapPile(*best)) return false;
        Step(2);
        // Wait until the tray is idle and the collect delay has run out, so that the next pile can
        // be taken. A won or lost level ends the wait too, as the tray may then not come to rest.
        // The result is ignored: after 600 frames the caller simply goes on.
        StepUntil([] {
            return Game().IsTriggerWin() || Game().IsTriggerLose() ||
                   (!Tray().HasMoveInProgress() && !Tray().IsMatching && Game().collectDelay <= 0);
        }, 600);
        return true;
    }
};

// Follows the undo lesson from gift to first use: popup, collect, a free move, the pointed-at
// button, the undo itself, then a retry that must bring neither lesson nor gift. Level 3 is where
// undo is introduced.
TEST_F(BoosterLessonTest, UndoIsGivenOnceThenPointedAtAfterTheFirstMoveUntilUsed) {
    Play(3);
    ASSERT_EQ(Showing(), "tutorial_booster_undo");
    EXPECT_TRUE(PopupOpen() || StepUntil([] { return PopupOpen(); }, 60) > 0);
    EXPECT_FALSE(Popup().buttonCollect->interactable) << "not before the popup has opened";
    EXPECT_EQ(Popup().textTitle->text, "UNDO") << "the popup names the booster it gives";
    const int32_t before = UserData::Booster(BoosterType::Undo);

    // Hammering the collect button gives the gift once, its icons flying 0.15 s apart.
    ASSERT_GT(StepUntil([] { return Popup().buttonCollect->interactable; }, 120), 0);
    // Counts the gift icons in flight by object name, so renaming that object would make the count
    // drop to zero.
    auto flying = [] {
        int n = 0;
        for (auto* t : Engine::FindObjectsOfType<Engine::UI::RectTransform>(true)) n += t->gameObject().name == "BoosterCurveIcon";
        return n;
    };
    TestSupport::TapElement(*Popup().buttonCollect);
    Step(2);
    EXPECT_EQ(flying(), 1);
    for (int i = 0; i < 3; ++i) {
        TestSupport::TapElement(*Popup().buttonCollect);
        Step(1);
    }
    // The steps since the first tap add up to 2 + 3 + 6 = 11 frames, about 0.18 s. That lies
    // between the second icon at 0.15 s and a third at 0.30 s, so a count of two also shows that
    // the extra taps launched nothing.
    Step(6);  // just past 0.15 s after the first
    EXPECT_EQ(flying(), 2);
    auto* undo = Mintfall::BoosterController::Instance()->GetBooster(BoosterType::Undo);
    // The whole gift is in the stock while its icons are still leaving: the flight is for show and
    // the stock does not wait for it.
    EXPECT_EQ(UserData::Booster(BoosterType::Undo), before + undo->FtueAmount);
    EXPECT_TRUE(UserData::IsBoosterIntroduced(BoosterType::Undo));
    EXPECT_TRUE(Oriel::SecurePrefs::ReadBool("tutorial_booster_undo", false));
    // The popup goes once the last icon has left (n × 0.15 s).
    const float giftSeconds = 0.15f * static_cast<float>(undo->FtueAmount);
    // The 14 is the 11 frames already spent since the tap plus a margin of 3. For a gift of 3 the
    // last icon is due at 0.45 s, or 27 frames; 13 more steps reach frame 24, when the popup must
    // still be at full size.
    Step(static_cast<int>(giftSeconds * 60) - 14);
    EXPECT_NEAR(Popup().goPopUp->transform().localScale().x, 1, 0.01f);
    ASSERT_GT(StepUntil([] { return !PopupOpen(); }, 60), 0);
    Step(30);
    EXPECT_EQ(Showing(), "") << "the player plays on";

    // The first move: the lesson points at undo, with the tray above the bar's dimmer.
    ASSERT_TRUE(TakePile(true));
    auto* lesson = Engine::FindObjectOfType<Mintfall::TutorialBoosterUndo>();
    ASSERT_NE(lesson, nullptr);
    EXPECT_EQ(Showing(), "tutorial_booster_undo");
    EXPECT_NE(lesson->ButtonToPress(), nullptr);
    EXPECT_TRUE(Mintfall::BoosterUIController::Instance()->IsHighlightShowed());
    EXPECT_TRUE(Button(BoosterType::Undo)->IsForceHideButtonCancel());
    // Being on the Highlight layer is what lifts the tray's coins above the dimmer. They must be
    // back on Default once undo has been pressed, which is checked again below.
    for (Mintfall::Coin* c : Engine::Live(Tray().Stack())) EXPECT_EQ(c->gameObject().layer(), Mintfall::Layers::Highlight);
    const int inTray = Tray().StackCount();
    ASSERT_GT(inTray, 0);

    ASSERT_GT(StepUntil([] { return Button(BoosterType::Undo)->Interactable(); }, 120), 0);
    TestSupport::TapElement(*Button(BoosterType::Undo)->Button());
    Step(2);
    EXPECT_EQ(Showing(), "");
    EXPECT_FALSE(lesson->IsInProcess());
    EXPECT_EQ(lesson->ButtonToPress(), nullptr);
    for (Mintfall::Coin* c : Engine::Live(Tray().Stack())) EXPECT_EQ(c->gameObject().layer(), Mintfall::Layers::Default);
    // The highlight may be gone already, so the result of this wait is ignored and the check after
    // it decides.
    StepUntil([] { return !Mintfall::BoosterUIController::Instance()->IsHighlightShowed(); }, 60);
    EXPECT_FALSE(Mintfall::BoosterUIController::Instance()->IsHighlightShowed());
    ASSERT_GT(StepUntil([&] { return Tray().StackCount() < inTray; }, 300), 0) << "the pile went back";

    // Leaving the level and coming back gives nothing again.
    const int32_t stock = UserData::Booster(BoosterType::Undo);
    Game().Retry();
    // The counter is read after Retry and the wait asks for a higher one, because LevelReady alone
    // could still be describing the attempt being left. This relies on the number going up only
    // later, while the frames are stepped.
    const int32_t attempt = GameController::AttemptNum;
    ASSERT_GT(StepUntil([&] { return LevelReady() && GameController::AttemptNum > attempt; }, 3000), 0);
    Step(2);
    EXPECT_EQ(Showing(), "");
    EXPECT_FALSE(PopupOpen());
    EXPECT_EQ(UserData::Booster(BoosterType::Undo), stock);
}

// Destroys the lesson between the popup's opening and the tap on collect. The callback must notice
// that its lesson is gone instead of using it, so the stock stays as it was.
TEST_F(BoosterLessonTest, ALessonGoneWhileItsPopupIsOpenLeavesTheCollectButtonHarmless) {
    Play(3);
    ASSERT_EQ(Showing(), "tutorial_booster_undo");
    const int32_t before = UserData::Booster(BoosterType::Undo);
    auto* lesson = Engine::FindObjectOfType<Mintfall::TutorialBoosterUndo>();
    ASSERT_NE(lesson, nullptr);
    // A Ref turns false once its object is destroyed, whereas the raw pointer would keep its old
    // value, so the check below has to go through the Ref.
    Engine::Ref<Mintfall::TutorialBoosterUndo> gone(lesson);
    // The popup keeps the lesson's collect callback after the lesson has left.
    Engine::Destroy(&lesson->gameObject());
    Step(1);
    ASSERT_FALSE(gone);

    Collect();
    // A second of play after the tap, so that a gift arriving late would be caught as well.
    Step(60);
    EXPECT_EQ(UserData::Booster(BoosterType::Undo), before) << "no lesson is left to give the gift";
}

// On level 5 the gift depends on the tray filling up. Winning earlier must leave the lesson
// unmarked and the stock untouched, yet the booster must not stay held on the next level.
TEST_F(BoosterLessonTest, ExtraTrayLevelWonBeforeTheTrayFillsGivesNothingAndLaterLevelsSkipTheLesson) {
    Play(5);
    EXPECT_EQ(Showing(), "") << "the lesson watches the tray";
    auto* lesson = Engine::FindObjectOfType<Mintfall::TutorialBoosterExtraSpace>();
    ASSERT_NE(lesson, nullptr);
    EXPECT_TRUE(lesson->IsWaitingForStuck());
    auto* extra = Mintfall::BoosterController::Instance()->GetBooster(BoosterType::TempTray);
    EXPECT_FALSE(extra->enabled()) << "the button stays held until the gift";
    const int32_t stock = UserData::Booster(BoosterType::TempTray);

    // Forces the win without a single move, so the lesson is still waiting when the level ends.
    Game().TriggerWin();
    ASSERT_GT(StepUntil([] { return Mintfall::InGameUIController::ShowingPanel() == Mintfall::HudPanel::Win; }, 600), 0);
    EXPECT_FALSE(PopupOpen());
    EXPECT_EQ(UserData::Booster(BoosterType::TempTray), stock);
    EXPECT_FALSE(Oriel::SecurePrefs::ReadBool("tutorial_booster_extra_space", false));

    auto* win = Mintfall::UI::PanelWinUIController::Instance();
    ASSERT_GT(StepUntil([&] { return win->buttonNextLevel->interactable; }, 300), 0);
    TestSupport::TapElement(*win->buttonNextLevel);
    // Asking for level 6 as well as for a ready board keeps the wait from ending on the finished
    // level 5.
    ASSERT_GT(StepUntil([] { return LevelReady() && Game().CurrentLevel == 6; }, 3000), 0);
    Step(2);
    EXPECT_EQ(Engine::FindObjectOfType<Mintfall::TutorialBoosterExtraSpace>(), nullptr);
    EXPECT_EQ(Showing(), "");
    EXPECT_FALSE(PopupOpen());
    // Looked up again instead of reusing `extra`, since another level has been loaded in between
    // and the old pointer may no longer be valid.
    auto* later = Mintfall::BoosterController::Instance()->GetBooster(BoosterType::TempTray);
    EXPECT_TRUE(later->enabled()) << "the booster works as usual on later levels";
    EXPECT_FALSE(Oriel::SecurePrefs::ReadBool("tutorial_booster_extra_space", false));
}

// Walks the extra tray lesson through its stages in order: waiting for a full tray, first message,
// gift popup, hand on the button, then the closing message after the extra room has been used. A
// second attempt checks that none of it comes back.
TEST_F(BoosterLessonTest, ExtraTrayIsTaughtWhenTheTrayFillsAndItsClosingIsExplainedOncePerPlayer) {
    Play(5);
    auto* lesson = Engine::FindObjectOfType<Mintfall::TutorialBoosterExtraSpace>();
    ASSERT_NE(lesson, nullptr);
    // Fill the tray until 13 coins wait there.
    for (int taps = 0; taps < 40 && lesson->IsWaitingForStuck(); ++taps) ASSERT_TRUE(TakePile(true));
    // The filling loop also ends after 40 taps, so reaching this line does not yet mean that the
    // lesson has started.
    ASSERT_TRUE(lesson->IsStuckReached()) << "the tray never held 13 coins";
    EXPECT_GE(Tray().StackCount(), 13);
    EXPECT_EQ(Showing(), "tutorial_booster_extra_space");
    EXPECT_TRUE(Game().touchGameplayDisabled);
    Step(20);
    EXPECT_TRUE(DimmerUp());
    for (Mintfall::Coin* c : Engine::Live(Tray().Stack())) EXPECT_EQ(c->gameObject().layer(), Mintfall::Layers::Highlight);

    // A tap puts the message away; the popup comes without an overlay of its own.
    ASSERT_GT(StepUntil([&] { return lesson->IsWaitingForTap(); }, 60), 0);
    // The tap goes to the middle of the screen and not to a button: while the message waits, it is
    // dismissed by a tap that hits no particular control.
    Engine::Input::InjectTap({Engine::Screen::width() / 2.0f, Engine::Screen::height() / 2.0f});
    Step(2);
    EXPECT_FALSE(lesson->IsStuckReached());
    ASSERT_GT(StepUntil([] { return PopupOpen(); }, 60), 0);
    // The message has already dimmed the screen through the shared overlay, which stays up behind
    // the popup. A second overlay would darken it twice.
    EXPECT_FALSE(Popup().overlay->imageOverlay->gameObject().activeSelf());
    EXPECT_TRUE(DimmerUp());
    const int32_t stock = UserData::Booster(BoosterType::TempTray);
    Collect();
    auto* extra = Mintfall::BoosterController::Instance()->GetBooster(BoosterType::TempTray);
    EXPECT_EQ(UserData::Booster(BoosterType::TempTray), stock + extra->FtueAmount);
    EXPECT_TRUE(Oriel::SecurePrefs::ReadBool("tutorial_booster_extra_space", false));

    // Once the popup has gone: the dimmer is off, the hand is on the button, the board still frozen.
    ASSERT_GT(StepUntil([&] { return lesson->ButtonToPress() != nullptr; }, 120), 0);
    EXPECT_FALSE(DimmerUp());
    EXPECT_TRUE(extra->enabled());
    EXPECT_TRUE(Game().touchGameplayDisabled);
    EXPECT_TRUE(Mintfall::BoosterUIController::Instance()->IsHighlightShowed());
    ASSERT_GT(StepUntil([] { return Button(BoosterType::TempTray)->Interactable(); }, 60), 0);
    TestSupport::TapElement(*Button(BoosterType::TempTray)->Button());
    Step(2);
    EXPECT_EQ(lesson->ButtonToPress(), nullptr);
    // The press has to do two things, open the extra room and give the board back, and both may
    // take some frames.
    ASSERT_GT(StepUntil([] { return Tray().IsAdditionalStackEnabled && !Game().touchGameplayDisabled; }, 120), 0);
    for (Mintfall::Coin* c : Engine::Live(Tray().Stack())) EXPECT_EQ(c->gameObject().layer(), Mintfall::Layers::Default);

    // The next move arms the closing message.
    ASSERT_TRUE(TakePile(false));
    // The callback is what lets the lesson step in before the extra room closes. It is set by the
    // time this move has settled.
    EXPECT_TRUE(static_cast<bool>(Tray().OnAdditionalStackAboutToBeDisabled));
    // However the extra room closes, the tray waits for the message to be read.
    Tray().DisableAdditionalTray();
    // Calling for the close does not close the room at once. The lesson comes in first and halts
    // matching, and the room stays open until the tap below.
    ASSERT_GT(StepUntil([&] { return lesson->IsAboutToBeDisabled(); }, 300), 0);
    // The closing message has a key of its own, apart from the lesson's, and it is stored as soon
    // as the message appears, before the player has tapped it away.
    EXPECT_TRUE(Oriel::SecurePrefs::ReadBool(Mintfall::TutorialBoosterExtraSpace::PrefsIsTrayAboutToBeDisabledShown, false));
    EXPECT_TRUE(Tray().isMatchingHalted);
    EXPECT_EQ(Showing(), "tutorial_booster_extra_space");
    Step(30);
    EXPECT_TRUE(Tray().IsAdditionalStackEnabled) << "held open until the message is read";
    ASSERT_GT(StepUntil([&] { return lesson->IsWaitingForTap(); }, 60), 0);
    Engine::Input::InjectTap({Engine::Screen::width() / 2.0f, Engine::Screen::height() / 2.0f});
    Step(2);
    EXPECT_FALSE(Tray().isMatchingHalted);
    EXPECT_EQ(Showing(), "");
    ASSERT_GT(StepUntil([] { return !Tray().IsAdditionalStackEnabled; }, 120), 0);
    // Leaves the dimmer time to go after the room has closed; checking it straight away could find
    // it still up.
    Step(40);
    EXPECT_FALSE(DimmerUp());

    // Never again: a new attempt has no lesson, and the extra room closes unannounced.
    Game().Retry();
    const int32_t attempt = GameController::AttemptNum;
    ASSERT_GT(StepUntil([&] { return LevelReady() && GameController::AttemptNum > attempt; }, 3000), 0);
    Step(2);
    EXPECT_EQ(Engine::FindObjectOfType<Mintfall::TutorialBoosterExtraSpace>(), nullptr);
    EXPECT_FALSE(static_cast<bool>(Tray().OnAdditionalStackAboutToBeDisabled));
}

// Takes undo out of the level's configuration, so the lesson starts with no booster to give. It
// has to remove itself without marking undo as taught.
TEST_F(BoosterLessonTest, ALessonWhoseBoosterTheLevelDoesNotConfigureStepsAside) {
    Play(3, [] {
        // (Built, not yet awake: found by search rather than through its instance.)
        auto& configs = Engine::FindObjectOfType<Mintfall::BoosterController>(true)->boostersConfig;
        // Erasing the entry before the controller wakes means the booster is not created at all,
        // which the null result below confirms.
        std::erase_if(configs, [](const Mintfall::BoosterConfig& c) { return c.boosterType == BoosterType::Undo; });
    });
    EXPECT_EQ(Mintfall::BoosterController::Instance()->GetBooster(BoosterType::Undo), nullptr);
    Step(60);
    EXPECT_EQ(Showing(), "");
    EXPECT_FALSE(PopupOpen());
    EXPECT_EQ(Engine::FindObjectOfType<Mintfall::TutorialBoosterUndo>(), nullptr);
    EXPECT_FALSE(Oriel::SecurePrefs::ReadBool("tutorial_booster_undo", false)) << "taught when it exists";
    // A first move is the moment when the undo lesson would point at its button, so one is made
    // here to show that nothing reacts.
    ASSERT_TRUE(TakePile(false));
    EXPECT_EQ(Showing(), "");
}

// Shuffle takes two presses, its bar button and then the confirm button. The lesson has to follow
// both and may end only with the second.
TEST_F(BoosterLessonTest, ShuffleIsGivenThenPointedAtUntilTheShuffleIsConfirmed) {
    Play(9);
    ASSERT_EQ(Showing(), "tutorial_booster_shuffle");
    EXPECT_FALSE(Button(BoosterType::Shuffle)->Interactable()) << "held until the gift is in";
    const int32_t stock = UserData::Booster(BoosterType::Shuffle);
    Collect();
    auto* shuffle = Mintfall::BoosterController::Instance()->GetBooster(BoosterType::Shuffle);
    EXPECT_EQ(UserData::Booster(BoosterType::Shuffle), stock + shuffle->FtueAmount);

    auto* lesson = Engine::FindObjectOfType<Mintfall::TutorialBoosterShuffle>();
    ASSERT_NE(lesson, nullptr);
    ASSERT_GT(StepUntil([&] { return lesson->ButtonToPress() != nullptr; }, 120), 0);
    EXPECT_TRUE(Mintfall::BoosterUIController::Instance()->IsHighlightShowed());
    EXPECT_TRUE(Button(BoosterType::Shuffle)->IsForceHideButtonCancel());
    // Presses whichever button the lesson names, so the same call serves for both steps. It needs
    // ButtonToPress to be set, hence the wait above.
    ASSERT_TRUE(TestSupport::PressButtonAskedFor());
    Step(2);
    // The preview: the lesson now asks for the confirm button.
    auto* bar = Mintfall::BoosterUIController::Instance();
    // The lesson's target moves from the bar button to the confirm button, which must also accept
    // taps before it is pressed.
    ASSERT_GT(StepUntil([&] { return lesson->ButtonToPress() == bar->buttonConfirmBooster.get() &&
                                     bar->buttonConfirmBooster->interactable; }, 120), 0);
    EXPECT_EQ(Showing(), "tutorial_booster_shuffle");
    ASSERT_TRUE(TestSupport::PressButtonAskedFor());
    Step(2);
    EXPECT_EQ(Showing(), "");
    EXPECT_EQ(lesson->ButtonToPress(), nullptr);
    EXPECT_FALSE(Button(BoosterType::Shuffle)->IsForceHideButtonCancel());
    ASSERT_GT(StepUntil([&] { return !bar->IsHighlightShowed(); }, 60), 0);
}

}  // namespace
