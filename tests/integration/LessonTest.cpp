// The lessons inside the running game on a fresh profile: each shows on the
// level that teaches it, holds the board as it should, and never returns.
#include "GameHarness.h"
#include "GrantingAds.h"
#include "LessonTaps.h"
#include "TapTargets.h"

#include "core/GameController.h"
#include "core/Group.h"
#include "core/Layers.h"
#include "core/StackController.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/MeshRenderer.h"
#include "obstacles/Box.h"
#include "obstacles/FakeCoin.h"
#include "obstacles/Grass.h"
#include "obstacles/JailCell.h"
#include "engine/Input.h"
#include "engine/Renderer.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/ui/EventSystem.h"
#include "scenes/LessonSetup.h"
#include "engine/ui/Image.h"
#include "services/RewardedAdProvider.h"
#include "services/SecurePrefs.h"
#include "services/ui/ButtonEx.h"
#include "ui/OverlayUI.h"
#include "ui/HighlightOverlayController.h"
#include "ui/InGameUIController.h"
#include "ui/RetryUIController.h"
#include "ui/Tutorial.h"
#include "ui/TutorialGameplay.h"
#include "ui/TutorialTray.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

using Mintfall::GameController;
using Mintfall::Group;
using Mintfall::StackController;
using Mintfall::Tutorial;
using Mintfall::TutorialGameplay;
using TestSupport::GrantingAds;

namespace {

// Runs the real game on chosen levels and judges its lessons from outside: injected taps go in,
// and the showing lesson, completed keys, object layers, collectible piles and captured frame are
// read back. Most tests call Play first, because the other helpers rely on the built board and on
// singletons such as GameController. After that, time passes only through stepped frames, 60 to
// the second, so a wait of 0.35 s is 21 steps. A parameterised suite runs one scenario over a
// table of obstacle lessons, and the last test boots with autoplay and watches the lesson state
// frame by frame.
class LessonTest : public TestSupport::GameHarness {
protected:
    /// Boots on `level` and steps until the board is built and the loading
    /// screen has gone (the lesson, if any, starts then).
    void Play(int64_t level, const std::function<void()>& beforeScene = {}) {
        auto o = Options();
        o.level = level;
        Boot(o);
        if (beforeScene) {
            // The hook writes saved keys, so it has to wait until the store is loaded, yet run
            // before the puzzle scene's lessons read them. Callers use it to start with a lesson
            // already completed or with a malformed value.
            ASSERT_GT(StepUntil([] { return Oriel::SecurePrefs::IsInitialized(); }), 0);
            beforeScene();
        }
        ASSERT_GT(StepUntil(PlayIsOpen, 3000),
                  0);
        // An open board is not enough: the piles must also be generated, because callers count and
        // look up piles straight after Play returns. A failed assertion here leaves Play alone,
        // not the calling test.
        ASSERT_GT(StepUntil([] { return GameController::Instance()->IsGenerationDone(); }), 0);
    }

    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) game->Step();
    }
    // Every Tap costs two frames, which the timing checks below have to count as part of the wait.
    void Tap(Engine::Vector2 at) {
        Engine::Input::InjectTap(at);
        Step(2);
    }

    static GameController& Game() { return *GameController::Instance(); }
    static std::vector<Group*> Piles() { return Game().gameObject().GetComponentsInChildren<Group>(); }
    // Counts the piles a tap could take now. Comparing it with Piles().size() tells whether the
    // whole board is free, and a result of 1 means a lesson has narrowed it to a single pile.
    static int Collectible() {
        int n = 0;
        for (Group* g : Piles()) n += g->IsCollectible ? 1 : 0;
        return n;
    }
    // Reads the same state report that Completed uses. A null entry becomes an empty string, so
    // "no lesson" can be compared like any key.
    static std::string Showing() {
        nlohmann::json out;
        Mintfall::LessonSetup::WriteState(out);
        return out["tutorial"]["showing"].is_null() ? "" : out["tutorial"]["showing"].get<std::string>();
    }
    static std::vector<std::string> Completed() {
        nlohmann::json out;
        Mintfall::LessonSetup::WriteState(out);
        return out["tutorial"]["completed"].get<std::vector<std::string>>();
    }
    template <class T>
    static T* Lesson() {
        // Returns null when no object of the type is left, which is how a removed lesson is
        // recognised. With several, the first found is used.
        auto all = Engine::FindObjectsOfType<T>();
        return all.empty() ? nullptr : all.front();
    }
    static bool DimmerUp() {
        // A missing controller or overlay counts as no dimmer. Otherwise the image's own active
        // flag decides, so a dimmer that is still fading out but active counts as up.
        auto* h = Mintfall::HighlightOverlayController::Instance();
        return h && h->overlay && h->overlay->imageOverlay->gameObject().activeSelf();
    }
    // Brightness of the frame around a screen point (y up), 0..765.
    int Brightness(const Engine::Image& frame, Engine::Vector2 at) const {
        // Screen y grows upwards while image rows grow downwards, hence the flip: in a frame 100
        // pixels high, y = 10 reads row 89.
        const int x = static_cast<int>(at.x), y = frame.height - 1 - static_cast<int>(at.y);
        int sum = 0, n = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                // Clamping keeps the 3x3 sample inside the frame. At a border the edge pixels are
                // read more than once, so the divisor is still 9.
                const int px = std::clamp(x + dx, 0, frame.width - 1), py = std::clamp(y + dy, 0, frame.height - 1);
                const auto c = frame.At(px, py);
                sum += c.r + c.g + c.b;
                ++n;
            }
        return sum / n;
    }
};

TEST_F(LessonTest, TheFirstLevelLetsOnlyItsShiningPileBeTakenThenFreesTheBoard) {
    // The phases build on each other: the lesson restricts the board, a wrong tap changes nothing,
    // then the right tap ends it. The wrong tap must come first, since the target's tap frees the
    // other piles.
    Play(1);
    auto* lesson = Lesson<TutorialGameplay>();
    ASSERT_NE(lesson, nullptr);
    ASSERT_EQ(Showing(), "tutorial_first_tap");
    Group* target = lesson->TargetGroup();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target, Game().GroupList[2]) << "the third pile dropped, as the level was made for";
    EXPECT_EQ(Collectible(), 1);
    Step(20);  // the dimmer is in
    EXPECT_EQ(target->gameObject().layer(), Mintfall::Layers::Highlight);

    // What the player sees: the target above the dimmer, the other piles under it.
    const Engine::Image frame = game->renderer()->CaptureFrame();
    // The point is kept because it is tapped later, after the brightness check. It is optional, so
    // it is asserted before being dereferenced.
    const auto targetAt = TestSupport::PileScreenPoint(*target);
    ASSERT_TRUE(targetAt);
    Group* other = nullptr;
    std::optional<Engine::Vector2> otherAt;
    for (Group* g : Piles())
        if (g != target && (otherAt = TestSupport::PileScreenPoint(*g))) {
            // Stopping here leaves otherAt holding this pile's point. Without the break, a later
            // pile could overwrite it and the tap would land on a pile other than the one checked.
            other = g;
            break;
        }
    ASSERT_NE(other, nullptr);
    // Comparing two spots of one frame avoids fixed colour values: if the covered pile measures
    // 150, the target must exceed 300.
    EXPECT_GT(Brightness(frame, *targetAt), 2 * Brightness(frame, *otherAt));

    // Any other pile: nothing collected, the lesson stays.
    Tap(*otherAt);
    Step(10);
    EXPECT_TRUE(other->IsCollectible == false && other->gameObject().activeSelf());
    // Adds the coins counted by the tray to those in its target stack, so a coin that had landed
    // in either place would show up.
    EXPECT_EQ(StackController::Instance()->StackCount() + static_cast<int>(StackController::Instance()->TargetStack().size()), 0);
    EXPECT_EQ(Showing(), "tutorial_first_tap");

    // The target: collected, the dimmer lifts, every pile is free again.
    Tap(*targetAt);
    EXPECT_FALSE(target->gameObject().activeSelf());
    EXPECT_EQ(Showing(), "");
    EXPECT_EQ(lesson->TargetGroup(), nullptr);
    // Both sides read the piles afresh after the collection, so the check holds whatever number
    // remains, provided none is still locked.
    EXPECT_EQ(Collectible(), static_cast<int>(Piles().size()));
    Step(30);
    EXPECT_FALSE(DimmerUp());
    for (Mintfall::Coin* c : Engine::Live(StackController::Instance()->TargetStack()))
        EXPECT_EQ(c->gameObject().layer(), Mintfall::Layers::Default);
    // Compares the whole list, so completing the first-tap lesson must not mark another one as
    // done.
    EXPECT_EQ(Completed(), std::vector<std::string>{"tutorial_first_tap"});
}

TEST_F(LessonTest, TheTargetTakenWhileTheDimmerFadesInStillEndsTheLesson) {
    Play(1);
    auto* lesson = Lesson<TutorialGameplay>();
    ASSERT_NE(lesson, nullptr);
    Group* target = lesson->TargetGroup();
    ASSERT_NE(target, nullptr);
    const auto at = TestSupport::PileScreenPoint(*target);
    ASSERT_TRUE(at);
    // No frame is stepped between Play and this tap, unlike the previous test, which waits 20
    // frames for the dimmer. The lesson must therefore end correctly from a half-finished fade.
    Tap(*at);  // within the first frames of the lesson
    EXPECT_FALSE(target->gameObject().activeSelf());
    EXPECT_EQ(Showing(), "");
    EXPECT_EQ(Collectible(), static_cast<int>(Piles().size()));
}

TEST_F(LessonTest, AMessageLessonIsPutAwayByOneTapThatCollectsNothing) {
    Play(2);
    ASSERT_EQ(Showing(), "tutorial_tray");
    auto* tray = StackController::Instance();
    const int piles = static_cast<int>(Piles().size());
    // Taps on piles while the instruction is still appearing: nothing happens.
    Group* pile = nullptr;
    // Keeps the last pile that has a tappable screen point. The same pile is used throughout, so
    // its staying or going shows which taps reached the board.
    for (Group* g : Piles())
        if (TestSupport::PileScreenPoint(*g)) pile = g;
    ASSERT_NE(pile, nullptr);
    Tap(*TestSupport::PileScreenPoint(*pile));
    Tap(*TestSupport::PileScreenPoint(*pile));
    EXPECT_EQ(Showing(), "tutorial_tray");
    EXPECT_EQ(tray->StackCount(), 0);
    EXPECT_EQ(tray->MainTrayObject()->layer(), Mintfall::Layers::Highlight);

    ASSERT_GT(StepUntil([] { return TestSupport::ModalLesson()->IsWaitingForTap(); }, 30), 0);
    // Aimed at a pile on purpose: a tap on empty space could not show that the dismissing tap is
    // kept from the board.
    Tap(*TestSupport::PileScreenPoint(*pile));
    EXPECT_EQ(Showing(), "");
    EXPECT_TRUE(pile->gameObject().activeSelf()) << "the dismissing tap collects nothing";
    EXPECT_EQ(static_cast<int>(Piles().size()), piles);
    EXPECT_EQ(Completed(), std::vector<std::string>{"tutorial_tray"});
    // The dimmer fades at once; the tray drops back under it only at 0.35 s.
    Step(12);
    // Tap used 2 frames and the step 12, so 14 frames or about 0.23 s have passed, short of 0.35
    // s. The next 12 make 26 frames, about 0.43 s, which is past it.
    EXPECT_EQ(tray->MainTrayObject()->layer(), Mintfall::Layers::Highlight);
    Step(12);
    EXPECT_EQ(tray->MainTrayObject()->layer(), Mintfall::Layers::Default);
    EXPECT_FALSE(DimmerUp());

    // The next tap plays.
    Step(10);
    Tap(*TestSupport::PileScreenPoint(*pile));
    EXPECT_FALSE(pile->gameObject().activeSelf());
}

TEST_F(LessonTest, ACompletedLessonLeavesTheSceneAndListensToNothing) {
    Play(1, [] { Oriel::SecurePrefs::SetBool("tutorial_first_tap", true); });
    EXPECT_EQ(Lesson<TutorialGameplay>(), nullptr);
    EXPECT_EQ(Showing(), "");
    EXPECT_EQ(Collectible(), static_cast<int>(Piles().size()));
    EXPECT_FALSE(DimmerUp());
    // Only the lessons of other levels listened for the level, and they are gone too.
    EXPECT_TRUE(Engine::FindObjectsOfType<Tutorial>().empty());
    // Counts left above zero would mean a removed lesson is still subscribed and could be called
    // after it has gone.
    EXPECT_EQ(Game().onTap.Count(), 0u);
    EXPECT_EQ(Game().onGroupCollected.Count(), 0u);
    EXPECT_EQ(Game().onLevelComplete.Count(), 0u);
}

TEST_F(LessonTest, OnALevelWithoutALessonEveryLessonRemovesItself) {
    // Level 4 has no lesson of its own, so the lessons must go without ever showing, and without
    // being recorded as completed.
    Play(4);
    Step(2);
    EXPECT_TRUE(Engine::FindObjectsOfType<Tutorial>().empty());
    EXPECT_EQ(Showing(), "");
    EXPECT_FALSE(DimmerUp());
    EXPECT_EQ(Collectible(), static_cast<int>(Piles().size()) - 0);
    EXPECT_TRUE(Completed().empty()) << "removed is not completed";
}

TEST_F(LessonTest, ACompletionKeyOfTheWrongTypeReadsAsNotCompletedAndIsRepaired) {
    // Stores text where a bool is expected. The lesson must still show, and its dismissal must
    // overwrite the text with a real true, which the last check reads back.
    Play(2, [] { Oriel::SecurePrefs::SetString("tutorial_tray", "maybe"); });
    ASSERT_EQ(Showing(), "tutorial_tray");
    EXPECT_TRUE(TestSupport::DismissLesson([this] { Step(); }));
    EXPECT_TRUE(Oriel::SecurePrefs::GetBool("tutorial_tray"));
}

TEST_F(LessonTest, LosingFocusWhileALessonShowsNeitherStrandsNorRepeatsIt) {
    Play(2);
    ASSERT_EQ(Showing(), "tutorial_tray");
    // Frames keep being stepped while focus is away, so the lesson has to survive half a second of
    // running unfocused and still accept its dismissing tap afterwards.
    game->runtime().SetApplicationFocus(false);
    Step(30);
    game->runtime().SetApplicationFocus(true);
    Step(2);
    EXPECT_EQ(Showing(), "tutorial_tray");
    EXPECT_TRUE(TestSupport::DismissLesson([this] { Step(); }));
    // Fails only if the dimmer is up and a lesson shows at the same moment, so a dimmer still
    // fading after the dismissal is accepted.
    EXPECT_FALSE(DimmerUp() && Showing() != "");
}

TEST_F(LessonTest, ADismissedLessonDoesNotReturnWhenTheLevelIsRetried) {
    Play(2);
    ASSERT_TRUE(TestSupport::DismissLesson([this] { Step(); }));
    // Restart from the top bar, as a player would.
    TestSupport::TapElement(*Mintfall::InGameUIController::Instance()->buttonRetry);
    Step(2);
    auto* retry = Mintfall::RetryUIController::Instance();
    // The retry panel's button cannot be pressed at once, and a tap sent before it is interactable
    // would not start the new attempt.
    ASSERT_GT(StepUntil([&] { return retry->buttonRetry->interactable; }, 120), 0);
    // Taken before the tap, because the old board already counts as started and generated. Only a
    // higher attempt number shows that the wait has reached the new one.
    const int32_t attempt = GameController::AttemptNum;
    TestSupport::TapElement(*retry->buttonRetry);
    ASSERT_GT(StepUntil([&] {
                  // The controller is fetched again on every frame and checked for null, since the
                  // restart may replace it. A reference kept from before could refer to the old
                  // one.
                  auto* g = GameController::Instance();
                  return g && GameController::AttemptNum > attempt && g->IsGameStarted() && g->IsGenerationDone();
              }, 3000),
              0);
    // Four seconds of frames give a lesson that wrongly returned time to appear before its absence
    // is checked.
    Step(240);
    EXPECT_EQ(Game().CurrentLevel, 2);
    EXPECT_EQ(Showing(), "");
    EXPECT_FALSE(DimmerUp());
    EXPECT_EQ(Collectible(), static_cast<int>(Piles().size()));
}

// Obstacle lessons --------------------------------------------------------------

struct ObstacleLesson {
    // Compared with the lesson showing and also used as the test's name suffix, so it must be
    // unique and hold just letters, digits and underscores.
    const char* key;
    int64_t level;
    // The objects a player should see lifted, found on the board independently.
    std::function<std::vector<Engine::GameObject*>()> expected;
    // Whether the lesson lifts whole subtrees (else exactly the objects listed).
    bool recursive;
    // Seconds from the dismissing tap to the objects being back (and taps on again).
    float dropBack;
};
// GoogleTest finds this by argument-dependent lookup and prints the key in its messages instead of
// a dump of the struct's bytes.
void PrintTo(const ObstacleLesson& c, std::ostream* os) { *os << c.key; }

// The object and everything under it, active or not.
std::vector<Engine::GameObject*> Tree(Engine::GameObject& root) {
    std::vector<Engine::GameObject*> out{&root};
    // The list is its own work queue: children appended here are visited later by the same loop,
    // level by level. A root A with children B and C, and D under B, gives A, B, C, D. Indexing is
    // needed because push_back may reallocate and invalidate iterators.
    for (size_t i = 0; i < out.size(); ++i)
        for (Engine::Transform* child : out[i]->transform().children()) out.push_back(&child->gameObject());
    return out;
}

// Walks the roots of all scenes, not just the puzzle's, so an object lifted by mistake anywhere is
// found.
std::vector<Engine::GameObject*> EveryObject() {
    std::vector<Engine::GameObject*> out;
    for (Engine::Scene* scene : Engine::Runtime::Instance().scenes().AllScenes())
        for (Engine::GameObject* root : scene->roots())
            for (Engine::GameObject* o : Tree(*root)) out.push_back(o);
    return out;
}

std::vector<Engine::GameObject*> MeshObjectsUnder(Engine::GameObject& root) {
    std::vector<Engine::GameObject*> out;
    for (auto* r : root.GetComponentsInChildren<Engine::MeshRenderer>()) out.push_back(&r->gameObject());
    return out;
}

// The searches are stored as functions because the table is built before any level is loaded. They
// run after Play, when the obstacles exist.
const ObstacleLesson obstacleLessons[] = {
    {"tutorial_jail_cell", 7,
     [] {
         std::vector<Engine::GameObject*> out;
         for (auto* cell : Engine::FindObjectsOfType<Mintfall::JailCell>()) {
             // A cage contributes its own mesh objects and those of the pile locked inside, since
             // the lesson lifts both. Objects without a mesh are left out and must keep their
             // layer.
             for (auto* o : MeshObjectsUnder(*cell->jailMesh)) out.push_back(o);
             for (auto* o : MeshObjectsUnder(cell->GroupCoin()->gameObject())) out.push_back(o);
         }
         return out;
     },
     false, 0.35f},
    {"tutorial_grass", 11,
     [] {
         std::vector<Engine::GameObject*> out;
         for (auto* grass : Engine::FindObjectsOfType<Mintfall::Grass>())
             for (auto* o : MeshObjectsUnder(grass->gameObject())) out.push_back(o);
         return out;
     },
     true, 0.35f},
    {"tutorial_fake_coin", 16,
     [] {
         std::vector<Engine::GameObject*> out;
         // Listing the object itself is enough here: with recursive set, the test extends the
         // expectation to everything below it.
         for (auto* fake : Engine::FindObjectsOfType<Mintfall::FakeCoin>()) out.push_back(&fake->gameObject());
         return out;
     },
     true, 0.35f},
    {"tutorial_box", 21,
     [] {
         std::vector<Engine::GameObject*> out;
         for (auto* box : Engine::FindObjectsOfType<Mintfall::Box>()) out.push_back(&box->gameObject());
         return out;
     },
     true, 0.15f},
};

// Inherits the fixture's boot, tap and state helpers and adds GetParam, so one test body serves
// all rows of the table.
class ObstacleLessonTest : public LessonTest, public ::testing::WithParamInterface<ObstacleLesson> {};

TEST_P(ObstacleLessonTest, LiftsEveryObstacleOfItsKindAndDropsThemBackOnTime) {
    const ObstacleLesson& c = GetParam();
    Play(c.level);
    ASSERT_EQ(Showing(), c.key);
    const std::vector<Engine::GameObject*> expected = c.expected();
    // Also guards expected.front() further down, and keeps the loops over the list from passing
    // with nothing to check.
    ASSERT_GE(expected.size(), 2u) << "the level has obstacles of the kind";
    const int highlight = Mintfall::Layers::Highlight;
    for (Engine::GameObject* o : expected) {
        EXPECT_EQ(o->layer(), highlight) << o->name;
        if (c.recursive) {
            for (Engine::GameObject* d : Tree(*o)) EXPECT_EQ(d->layer(), highlight) << d->name;
        }
    }
    if (!c.recursive) {
        // Only the drawn parts: whatever else the cages and their piles hold keeps its layer.
        for (auto* cell : Engine::FindObjectsOfType<Mintfall::JailCell>())
            for (Engine::GameObject* root : {&cell->gameObject(), &cell->GroupCoin()->gameObject()})
                for (Engine::GameObject* d : Tree(*root)) {
                    // Walks the cage and its pile in full, so an undrawn helper object that was
                    // lifted along with the meshes is reported by name.
                    if (std::find(expected.begin(), expected.end(), d) == expected.end()) {
                        EXPECT_NE(d->layer(), highlight) << d->name;
                    }
                }
    }
    // Nothing else of the board is lifted.
    std::set<Engine::GameObject*> allowed;
    for (Engine::GameObject* o : expected)
        if (c.recursive) {
            // A set is used because listed objects may lie under one another, and their subtrees
            // would then repeat. Duplicates would spoil the size comparison below.
            for (Engine::GameObject* d : Tree(*o)) allowed.insert(d);
        } else {
            allowed.insert(o);
        }
    int lifted = 0;
    for (Engine::GameObject* o : EveryObject())
        if (o->layer() == highlight) {
            ++lifted;
            EXPECT_TRUE(allowed.count(o)) << o->name << " is lifted too";
        }
    // Every lifted object was already checked against the allowed set, so equal counts mean the
    // two sets are the same, with nothing missing.
    EXPECT_EQ(lifted, static_cast<int>(allowed.size()));

    ASSERT_GT(StepUntil([] { return TestSupport::ModalLesson()->IsWaitingForTap(); }, 30), 0);
    Tap({Engine::Screen::width() / 2.0f, Engine::Screen::height() / 2.0f});
    EXPECT_EQ(Showing(), "");
    EXPECT_TRUE(Game().touchGameplayDisabled) << "taps wait for the obstacles to be back on their layers";
    // Turns seconds into frames, with the added half rounding to the nearest: 0.35 s gives 21 and
    // 0.15 s gives 9.
    const int due = static_cast<int>(c.dropBack * 60 + 0.5f);
    // Tap has already used 2 frames, so this stops one frame before the due one, at 20 of 21 or 8
    // of 9. The 4 steps after it end 3 frames past due, which brackets the drop on both sides.
    Step(due - 3);
    EXPECT_EQ(expected.front()->layer(), highlight) << "still lifted just before " << c.dropBack << " s";
    Step(4);
    for (Engine::GameObject* o : expected) EXPECT_NE(o->layer(), highlight) << o->name;
    EXPECT_FALSE(Game().touchGameplayDisabled);
    EXPECT_FALSE(DimmerUp());
}

INSTANTIATE_TEST_SUITE_P(Obstacles, ObstacleLessonTest, ::testing::ValuesIn(obstacleLessons),
                         [](const ::testing::TestParamInfo<ObstacleLesson>& p) { return std::string(p.param.key); });

// A fresh profile ------------------------------------------------------------------

// The autoplay player (which acts only through injected taps) plays a new
// player's first levels in one go, pressing on through every win panel: each
// lesson shows on its own level, once, and is completed when it has gone.
TEST_F(LessonTest, AFreshProfilePlayedFromLevelOneMeetsEachLessonOnItsLevelOnce) {
    auto o = Options();
    o.level = 1;
    o.autoplay = 1.0;
    o.render = false;
    Boot(o);
    GrantingAds ads;  // a loss is revived, so the run goes on
    Oriel::RewardedAdProvider::SetCurrent(&ads);

    const int64_t lastLevel = 7;  // through undo, the extra tray and the first cage
    std::map<std::string, std::set<int64_t>> shownOn;
    std::map<std::string, int> showings;
    std::string before;
    const int frames = StepUntil([&] {
        // The wait's condition doubles as an observer: it records the state on every frame before
        // deciding whether to stop, so short showings are not missed between larger steps.
        const std::string now = Showing();
        if (!now.empty()) shownOn[now].insert(Game().CurrentLevel);
        // Counts changes into a lesson, not frames. A sequence of none, undo, undo, none, undo
        // adds 2 for undo, while its level enters the set once.
        if (now != before && !now.empty()) ++showings[now];
        before = now;
        auto* gc = GameController::Instance();
        return gc && gc->CurrentLevel > lastLevel && gc->IsGameStarted();
    }, 60000);
    // The provider holds the address of a local object, so it is cleared before the assertion
    // below, which could leave the test early and end that object's life.
    Oriel::RewardedAdProvider::SetCurrent(nullptr);
    ASSERT_GT(frames, 0) << "the player did not get past level " << lastLevel;

    // The undo lesson shows twice on its level: the gift, then the hand after the first move.
    struct Expect {
        int64_t level;
        int showings;
    };
    const std::map<std::string, Expect> plan{{"tutorial_first_tap", {1, 1}},
                                            {"tutorial_tray", {2, 1}},
                                            {"tutorial_booster_undo", {3, 2}},
                                            {"tutorial_jail_cell", {7, 1}}};
    for (const auto& [key, e] : plan) {
        // Indexing a lesson that never showed creates an empty set, which differs from the
        // expected one and fails. Comparing whole sets also catches a lesson that came back on a
        // second level.
        EXPECT_EQ(shownOn[key], std::set<int64_t>{e.level}) << key;
        EXPECT_EQ(showings[key], e.showings) << key;
    }
    // The extra tray is taught on level 5 if the tray filled up there; its
    // closing message may come on any later level, once.
    if (shownOn.count("tutorial_booster_extra_space")) {
        // The set is sorted, so its first element is the lowest level on which the lesson
        // appeared.
        EXPECT_EQ(*shownOn["tutorial_booster_extra_space"].begin(), 5);
        EXPECT_LE(showings["tutorial_booster_extra_space"], 2);
    }
    for (const auto& [key, levels] : shownOn)
        EXPECT_TRUE(plan.count(key) || key == "tutorial_booster_extra_space")
            << key << " showed on level " << *levels.begin();
    std::vector<std::string> completed = Completed();
    // Searches for the planned keys instead of comparing whole lists, because the extra tray
    // lesson may or may not have been completed in this run.
    for (const auto& [key, e] : plan)
        EXPECT_NE(std::find(completed.begin(), completed.end(), key), completed.end()) << key;
    EXPECT_FALSE(DimmerUp());
}

}  // namespace
