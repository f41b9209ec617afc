// The settings panel in the running game: the gear opens it, it holds the
// game still, and each switch is stored and takes effect at once.
#include "GameHarness.h"

#include "app/GameSettings.h"
#include "core/Coin.h"
#include "core/GameController.h"
#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "scenes/art/GameArt.h"
#include "services/AudioManager.h"
#include "services/LocalNotification.h"
#include "services/SecurePrefs.h"
#include "services/ui/ButtonEx.h"
#include "ui/SettingsUIController.h"

#include <gtest/gtest.h>

using namespace Engine;
using Mintfall::GameController;
using Mintfall::UI::SettingsUIController;

namespace {

// Boots a new game for each test and works the panel through real taps on its controls. The
// particle density is static and outlives a game, so it is put back after each test.
class SettingsTest : public TestSupport::GameHarness {
protected:
    void SetUp() override {
        Boot();
        // A fatal failure in SetUp keeps the test body from running, so the tests can count on a
        // level in play.
        ASSERT_GT(StepUntil(PlayIsOpen, 3000),
                  0);
    }
    void TearDown() override {
        // The reduced motion switch lowers this to below 0.5, which would otherwise carry over
        // into later tests in the same process.
        Engine::ParticleSystem::SetDensity(1);
        GameHarness::TearDown();
    }
    void Tap(Component& c) {
        Input::InjectTap(TestSupport::ElementScreenPoint(c));
        game->Step();
        game->Step();
    }
    // Taps the gear, found by its object name, and returns the panel once its resume button
    // answers. It can be called again after the panel has closed.
    SettingsUIController& Open() {
        auto gear = Runtime::Instance().FindObjectsOfType<Oriel::UI::ButtonEx>();
        Oriel::UI::ButtonEx* button = nullptr;
        for (auto* b : gear)
            if (b->gameObject().name == "ButtonSettings") button = b;
        EXPECT_NE(button, nullptr);
        if (button) Tap(*button);
        auto* settings = SettingsUIController::Instance();
        EXPECT_TRUE(settings && settings->IsShowing());
        // The panel counts as showing before its button reacts, so without this wait an immediate
        // tap on resume could be lost.
        StepUntil([&] { return settings->buttonResume->interactable; }, 60);
        return *settings;
    }
};

TEST_F(SettingsTest, TheGearOpensAPanelThatHoldsTheGameStillUntilItCloses) {
    SettingsUIController& settings = Open();
    EXPECT_TRUE(Time::IsPaused());
    const double before = Time::timeAsDouble();
    int taps = 0;
    GameController::Instance()->onTap.Add([&taps] { ++taps; });
    Input::InjectTap({Screen::width() / 2.0f, Screen::height() * 0.3f});
    for (int i = 0; i < 30; ++i) game->Step();
    // Exact equality is meant, though these are doubles: a paused clock must add nothing at all
    // over the 30 steps.
    EXPECT_EQ(Time::timeAsDouble(), before) << "game time stands still";
    EXPECT_EQ(taps, 0) << "the board never hears a tap through the panel";

    Tap(*settings.buttonResume);
    EXPECT_FALSE(settings.IsShowing());
    EXPECT_FALSE(Time::IsPaused());
    for (int i = 0; i < 5; ++i) game->Step();
    EXPECT_GT(Time::timeAsDouble(), before) << "and runs on where it was";
}

// Each switch shows its colour, green for on and red for off, however often
// the panel opens and the switch is turned.
TEST_F(SettingsTest, EverySwitchShowsItsColourAtEveryOpening) {
    const auto green = Mintfall::GameArt::Get("button_green");
    const auto red = Mintfall::GameArt::Get("button_red");
    auto check = [&](SettingsUIController& settings, const char* when) {
        // The expected colour comes from the switch's own label, so this checks that the two
        // agree: "ON" over the red image fails. Images are compared by identity, not by pixels.
        // Rows that are absent or hidden are passed over.
        for (const SettingsUIController::Switch& s : settings.switches) {
            if (!s.row || !s.row->activeInHierarchy()) continue;
            const bool on = s.label->text == "ON";
            EXPECT_EQ(s.image->sprite.image.get(), (on ? green : red).get()) << s.name << " " << when;
        }
    };
    SettingsUIController& settings = Open();
    check(settings, "at the first opening");
    // Reminders start off, so this tap changes a colour while the panel is open.
    Tap(*settings.Find("Reminders")->button);
    ASSERT_EQ(settings.Find("Reminders")->label->text, "ON");
    check(settings, "after a switch was turned on");
    Tap(*settings.buttonResume);
    ASSERT_FALSE(settings.IsShowing());
    for (int i = 0; i < 30; ++i) game->Step();
    check(Open(), "at the second opening");
}

TEST_F(SettingsTest, EachSwitchIsStoredAndTakesEffectAtOnce) {
    SettingsUIController& settings = Open();
    // A fresh profile: sound on at full volume, symbols on, motion as designed.
    EXPECT_EQ(settings.Find("Sound")->label->text, "ON");
    EXPECT_EQ(settings.Find("CoinSymbols")->label->text, "ON");
    EXPECT_EQ(settings.Find("ReducedMotion")->label->text, "OFF");
    EXPECT_FLOAT_EQ(settings.volumeSlider->value(), 1);
    EXPECT_FLOAT_EQ(Oriel::AudioManager::SfxSource()->volume, 1);
    EXPECT_EQ(settings.Find("Haptics"), nullptr) << "no haptics row where the platform has none";

    // The old text is copied before the tap, since the label changes in place. Pass false for a
    // switch that is expected to stay as it is. A failed ASSERT leaves only this lambda.
    auto press = [&](const char* name, bool switches = true) {
        SettingsUIController::Switch* s = settings.Find(name);
        ASSERT_NE(s, nullptr) << name;
        const std::string was = s->label->text;
        Tap(*s->button);
        if (switches) {
            EXPECT_NE(s->label->text, was) << name << " switched";
        }
    };
    press("Sound");
    // The fallback is the opposite of the expected value, here and in the reads below, so a
    // setting that was never stored fails the check.
    EXPECT_FALSE(Oriel::SecurePrefs::ReadBool("sound_sfx_enabled", true));
    EXPECT_EQ(settings.Find("Sound")->label->text, "OFF");

    press("ReducedMotion");
    EXPECT_TRUE(Oriel::SecurePrefs::ReadBool(Mintfall::GameSettings::PrefsReducedMotion, false));
    EXPECT_LT(Engine::ParticleSystem::Density(), 0.5f);

    press("Reminders");
    EXPECT_EQ(Oriel::LocalNotification::Permission(), Oriel::LocalNotification::ReminderPermission::Allowed);

    // Symbols off: the coins on the board show their plain faces now.
    press("CoinSymbols");
    EXPECT_FALSE(Oriel::SecurePrefs::ReadBool(Mintfall::GameSettings::PrefsCoinSymbols, true));
    Mintfall::Coin* coin = nullptr;
    // Any red coin will do, and the last one found is kept. Both face names below use index 0, the
    // face of the red coins. The open panel holds the game still, so the same coin can be checked
    // before and after the second press.
    for (auto* c : Runtime::Instance().FindObjectsOfType<Mintfall::Coin>())
        if (c->Color() == Mintfall::ColorType::Red) coin = c;
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->meshRenderer->material->mainTexture.get(),
              Mintfall::GameArt::Get(Mintfall::GameArt::PlainCoinFaceName(0)).get());
    // Turned back on to show that the faces change in both directions, again without closing the
    // panel.
    press("CoinSymbols");
    EXPECT_EQ(coin->meshRenderer->material->mainTexture.get(),
              Mintfall::GameArt::Get(Mintfall::GameArt::CoinFaceName(0)).get());

    // The sound switch is still off from above, yet the source takes the new volume: the slider
    // sets the level independently of the switch.
    settings.volumeSlider->SetValue(0.25f);
    EXPECT_FLOAT_EQ(Oriel::AudioManager::SfxSource()->volume, 0.25f);
    EXPECT_FLOAT_EQ(Oriel::SecurePrefs::ReadFloat(Mintfall::GameSettings::PrefsSfxVolume, 1), 0.25f);

    // Headless there is no window to fill the screen with: the switch stays off, nothing breaks.
    press("FullScreen", false);
    EXPECT_EQ(settings.Find("FullScreen")->label->text, "OFF");
}

}  // namespace
