// The moments the running game sounds its effects, read from what the audio
// back end was asked to play frame by frame against what happened on the
// board in that frame: a pile taken, a coin coming to rest in a slot, eight
// coins cleared, the win panel and its coin shower, the lose banner.
#include "GameHarness.h"
#include "LessonTaps.h"
#include "TapTargets.h"

#include "core/Coin.h"
#include "core/GameController.h"
#include "core/Group.h"
#include "core/StackController.h"
#include "engine/AudioSystem.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/EventSystem.h"
#include "ui/CoinShowerUI.h"
#include "ui/PanelLoseUIController.h"
#include "ui/PanelWinUIController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using Mintfall::Coin;
using Mintfall::GameController;
using Mintfall::Group;
using Mintfall::StackController;

namespace {

/// What one frame played and what happened in it.
struct FrameLog {
    std::map<std::string, int> played;
    int tapsTaken = 0;      ///< taps that took a pile
    int restedFromPile = 0; ///< coins come to rest in a slot after leaving a pile or shifting along the tray
    int restedRefills = 0;  ///< coins come to rest in the match tray after being pulled over from the tray
    int matchesCleared = 0;
    bool winOpened = false, showerStarted = false, loseOpened = false;
    int Count(const std::string& clip) const {
        auto it = played.find(clip);
        return it == played.end() ? 0 : it->second;
    }
};

class SoundMomentsTest : public TestSupport::GameHarness {
protected:
    struct Tracked {
        Engine::Ref<Coin> coin;
        bool animating = false;
        bool wasInTray = false;  // has been in the main tray: a landing in the match tray is then a refill
    };

    /// Boots level 2 and puts its tray lesson away, so the board is the player's.
    void OpenLevelTwo() {
        auto o = Options();
        o.level = 2;
        Boot(o);
        ASSERT_GT(StepUntil(PlayIsOpen, 4000), 0);
        ASSERT_TRUE(TestSupport::DismissLesson([this] { game->Step(); }));
        StepUntil(TestSupport::BoardSettled, 600);
        audio = Engine::AudioSystem::Current();
        ASSERT_NE(audio, nullptr);
        audio->ClearPlayed();
    }

    /// One frame, logged.
    void Step() {
        game->Step();
        FrameLog f;
        for (const auto& p : audio->Played()) ++f.played[p.clip];
        audio->ClearPlayed();
        if (StackController* tray = StackController::Instance()) {
            Observe(tray->Stack(), false, f);
            Observe(tray->TargetStack(), true, f);
            const int matched = tray->GetMatchedCoinsCount();
            f.matchesCleared = (matched - matchedBefore) / 8;
            matchedBefore = matched;
        }
        auto* win = Mintfall::UI::PanelWinUIController::Instance();
        const bool winShowing = win && win->IsShowing();
        f.winOpened = winShowing && !winWasShowing;
        winWasShowing = winShowing;
        const bool shower = win && win->particleCoinFly && win->particleCoinFly->gameObject().activeSelf();
        f.showerStarted = shower && !showerWasOn;
        showerWasOn = shower;
        auto* lose = Mintfall::UI::PanelLoseUIController::Instance();
        const bool loseShowing = lose && lose->IsShowing();
        f.loseOpened = loseShowing && !loseWasShowing;
        loseWasShowing = loseShowing;
        log.push_back(std::move(f));
    }
    void Observe(const StackController::CoinList& slots, bool matchTray, FrameLog& f) {
        for (Coin* c : Engine::Live(slots)) {
            auto it = std::find_if(tracked.begin(), tracked.end(), [c](const Tracked& t) { return t.coin.get() == c; });
            if (it == tracked.end()) {
                tracked.push_back({Engine::Ref<Coin>(c), true, false});
                it = tracked.end() - 1;
            }
            const bool animating = c->IsAnimating();
            if (it->animating && !animating) {
                if (matchTray && it->wasInTray) ++f.restedRefills;
                else ++f.restedFromPile;
            }
            it->animating = animating;
            if (!matchTray) it->wasInTray = true;
        }
    }

    /// Taps piles (toward a win, or toward a loss) until the attempt ends,
    /// then runs until its panel has played out.
    void Play(bool toLose) {
        GameController& gc = *GameController::Instance();
        for (int taps = 0; taps < 200 && !gc.IsTriggerWin() && !gc.IsTriggerLose(); ++taps) {
            Group* pile = TestSupport::ChoosePile(toLose);
            ASSERT_NE(pile, nullptr) << "no pile left to tap";
            Engine::Ref<Group> tapped(pile);
            const size_t tapFrame = log.size();
            Engine::Input::InjectTap(*TestSupport::PileScreenPoint(*pile));
            Step();
            for (int i = 0; i < 600 && !TestSupport::BoardSettled(); ++i) Step();
            if (!tapped || !tapped->IsCollectible) ++log[tapFrame].tapsTaken;
        }
        for (int i = 0; i < 240; ++i) Step();
    }

    /// Every frame sounds exactly what happened in it, and nothing else.
    void ExpectEveryFrameSoundsItsEvents() {
        static const char* const known[] = {"sfxCoinSelect", "sfxCoinTray", "sfxCoinMatchOne", "sfxCoinMatchTwo",
                                            "sfxWin", "sfxCoinWinAnimation", "sfxLose"};
        int loseAt = -1, winAt = -1;
        for (size_t i = 0; i < log.size(); ++i) {
            const FrameLog& f = log[i];
            SCOPED_TRACE("frame " + std::to_string(i));
            for (const auto& [clip, n] : f.played)
                EXPECT_NE(std::find(std::begin(known), std::end(known), clip), std::end(known)) << clip;
            EXPECT_EQ(f.Count("sfxCoinSelect"), f.tapsTaken);
            EXPECT_EQ(f.Count("sfxCoinTray"), f.restedFromPile);
            // One match sound a frame however many coins of the match land together.
            EXPECT_EQ(f.Count("sfxCoinMatchOne"), f.restedRefills > 0 ? 1 : 0);
            EXPECT_EQ(f.Count("sfxCoinMatchTwo"), f.matchesCleared);
            EXPECT_EQ(f.Count("sfxWin"), f.winOpened ? 1 : 0);
            EXPECT_EQ(f.Count("sfxCoinWinAnimation"), f.showerStarted ? 1 : 0);
            if (f.winOpened) winAt = static_cast<int>(i);
            if (f.showerStarted) {
                EXPECT_EQ(static_cast<int>(i) - winAt, 15) << "a quarter second into the win panel";
            }
            if (f.loseOpened) loseAt = static_cast<int>(i);
            EXPECT_EQ(f.Count("sfxLose"), loseAt >= 0 && static_cast<int>(i) == loseAt + 12 ? 1 : 0)
                << "a fifth of a second into the lose banner";
        }
    }
    int Total(const std::string& clip) const {
        int n = 0;
        for (const FrameLog& f : log) n += f.Count(clip);
        return n;
    }
    int Sum(int FrameLog::*field) const {
        int n = 0;
        for (const FrameLog& f : log) n += f.*field;
        return n;
    }

    Engine::AudioSystem* audio = nullptr;
    std::vector<FrameLog> log;
    std::vector<Tracked> tracked;
    int matchedBefore = 0;
    bool winWasShowing = false, showerWasOn = false, loseWasShowing = false;
};

TEST_F(SoundMomentsTest, AWonLevelSoundsEachTapLandingMatchAndTheWinWithItsCoinShower) {
    OpenLevelTwo();
    Play(false);
    ASSERT_TRUE(GameController::Instance()->IsTriggerWin());
    ExpectEveryFrameSoundsItsEvents();
    // The level was really played through its sounds, not passed silently.
    EXPECT_GT(Sum(&FrameLog::tapsTaken), 3);
    EXPECT_GE(Sum(&FrameLog::matchesCleared), 2);
    EXPECT_GT(Sum(&FrameLog::restedRefills), 0);
    EXPECT_EQ(Total("sfxWin"), 1);
    EXPECT_EQ(Total("sfxCoinWinAnimation"), 1);
    EXPECT_EQ(Total("sfxLose"), 0);
}

TEST_F(SoundMomentsTest, ALostLevelSoundsItsTapsAndLandingsThenTheLoseBannerOnce) {
    OpenLevelTwo();
    Play(true);
    ASSERT_TRUE(GameController::Instance()->IsTriggerLose());
    ExpectEveryFrameSoundsItsEvents();
    EXPECT_GT(Sum(&FrameLog::tapsTaken), 3);
    EXPECT_EQ(Total("sfxLose"), 1);
    EXPECT_EQ(Total("sfxWin"), 0);
}

}  // namespace
