/*
 * Runs the popup that sells a booster, for a watched video or for coins, and the popup that hands
 * over a newly unlocked one. SetUp brings the game to an open board with a rewarded ad ready,
 * empties the two stocks and clears the recorded events, so the tests can compare stocks and
 * events with plain numbers. From there they tap real buttons and step frames, or call a handler
 * directly where the button would not let a tap through. Stock, coin balance and analytics events
 * are then read to show that a payment counts once and a refusal costs nothing.
 */
#include "GameHarness.h"
#include "app/UserData.h"
#include "boosters/Booster.h"
#include "boosters/BoosterController.h"
#include "boosters/BoosterUI.h"
#include "boosters/BoosterUnlockedPopUpUI.h"
#include "boosters/GetBoosterModifier.h"
#include "boosters/GetBoosterPopUpController.h"
#include "boosters/GetBoosterPopUpUI.h"
#include "core/GameController.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/AdMediation.h"
#include "platform/AdScreen.h"
#include "platform/Analytics.h"
#include "services/ui/ButtonEx.h"

#include <gmock/gmock.h>

using Mintfall::BoosterType;
using Mintfall::GameController;
using Mintfall::GetBoosterPopUpController;
using Mintfall::GetBoosterPopUpUI;
using Mintfall::UserData;
using Platform::Analytics;

namespace {

// The offer and unlock popups in the real puzzle scene, paid for through the
// real ad screen.
class BoosterOffersTest : public TestSupport::GameHarness {
protected:
    void SetUp() override {
        auto o = Options();
        o.level = 6;  // both offered kinds unlocked
        Boot(o);
        // Both conditions matter: the board must take taps, and a rewarded ad must be loaded
        // before a test taps the video button. If this fails, the test body is not run.
        ASSERT_GT(StepUntil([] { return PlayIsOpen() && Oriel::AdManager::IsAdReady(Oriel::AdType::Rewarded); }, 3000),
                  0);
        // The bar opens the offer when the stock is empty, so whatever the profile starts with is
        // used up here. A stock of zero is skipped.
        for (BoosterType t : {BoosterType::TempTray, BoosterType::Undo})
            if (UserData::Booster(t) > 0) UserData::UseBooster(t, UserData::Booster(t));
        // Comes last, so that events recorded while booting and emptying the stocks do not enter
        // the counts the tests check.
        Analytics::Reset();
    }
    // The injected tap is handled as frames are stepped, so two go by before the caller looks at
    // the result. Timings measured from a tap have to include them.
    void Tap(Engine::Component& c) {
        Engine::Input::InjectTap(TestSupport::ElementScreenPoint(c));
        game->Step();
        game->Step();
    }
    static GetBoosterPopUpUI& Popup() { return *GetBoosterPopUpController::Instance()->getBoosterPopUpUI; }
    /// Taps the kind's button on the booster bar, as a player would.
    void TapBooster(BoosterType type) {
        Mintfall::Booster* booster = Mintfall::BoosterController::Instance()->GetBooster(type);
        ASSERT_TRUE(booster && booster->GetBoosterUI());
        Tap(*booster->GetBoosterUI()->icon);
    }
    // The limit is 600 frames, or ten seconds at 60 frames to the second.
    int FramesUntil(const std::function<bool()>& done) { return StepUntil(done, 600); }
    // Walks the object tree of each loaded scene, so the count does not depend on which scene
    // holds the icons. Inactive icons are left out, since a finished one may remain in the tree.
    static size_t FlyingIcons() {
        size_t n = 0;
        std::function<void(const Engine::Transform&)> walk = [&](const Engine::Transform& t) {
            n += t.gameObject().name == "BoosterCurveIcon" && t.gameObject().activeInHierarchy() ? 1 : 0;
            for (const Engine::Transform* c : t.children()) walk(*c);
        };
        for (Engine::Scene* s : Engine::Runtime::Instance().scenes().AllScenes())
            for (Engine::GameObject* r : s->roots()) walk(r->transform());
        return n;
    }
};

TEST_F(BoosterOffersTest, AnEmptyUndoOpensItsOfferWithTheGreyedCoinButtonAndButtonsInTime) {
    // The balance text below expects exactly 1,250, so the profile must start without coins. It is
    // also far above the price of 100, which shows that the coin button is not grey for lack of
    // money.
    UserData::AddCoins(1250);
    // What the undo's tap does with an empty stock once its own checks pass.
    Mintfall::BoosterController::Instance()->OpenPurchaseOffer(BoosterType::Undo);
    game->Step();
    game->Step();
    GetBoosterPopUpUI& popup = Popup();
    ASSERT_TRUE(popup.IsShowing());
    EXPECT_EQ(popup.textBoosterTitle->text, "UNDO");
    EXPECT_EQ(popup.textDescription->text, "Puts the last pile you tapped back where it was.");
    EXPECT_EQ(popup.iconBooster->sprite.image,
              Mintfall::BoosterController::Instance()->GetBooster(BoosterType::Undo)->GetBoosterConfig().previewImage.image);
    EXPECT_EQ(popup.textCoinPrice->text, "100");
    EXPECT_EQ(popup.textCoinBalance->text, "You have 1,250") << "the player sees what the price is set against";
    EXPECT_TRUE(popup.IsCoinPurchaseGreyed());
    EXPECT_TRUE(popup.buttonBuyWithCoin->GetComponent<Engine::UI::Image>()->greyscale);
    EXPECT_FALSE(popup.buttonBuyWithCoin->interactable);
    EXPECT_EQ(popup.ButtonSelectedMethod(), popup.buttonBuyWithRv.get());
    // The video button works from the end of the body's scale-in (0.35 s),
    // the close button from the end of its own (0.85 s); two frames went on the tap.
    const int rv = 2 + FramesUntil([&] { return popup.buttonBuyWithRv->interactable; });
    // 0.35 s at 60 frames to the second is 21 frames. The close button's 0.85 s is 51, counted on
    // from where the first wait stopped, hence the sum below.
    EXPECT_NEAR(rv, 21, 2);
    const int close = rv + FramesUntil([&] { return popup.buttonClose->interactable; });
    EXPECT_NEAR(close, 51, 2);

    // A tap on the greyed coin button sells nothing.
    const int64_t coins = UserData::Coins();
    // Goes through the real input path, where a button that is not interactable must swallow the
    // tap; neither coins nor stock may move.
    Tap(*popup.buttonBuyWithCoin);
    EXPECT_EQ(UserData::Coins(), coins);
    EXPECT_EQ(UserData::Booster(BoosterType::Undo), 0);

    Tap(*popup.buttonClose);
    EXPECT_GT(FramesUntil([&] { return !popup.IsShowing(); }), 0);
    EXPECT_EQ(UserData::Booster(BoosterType::Undo), 0);
}

// Pays with a video from start to finish: offer, ad, reward, closing the ad, offer gone. The stock
// is read at each stage to pin down the moment of the credit.
TEST_F(BoosterOffersTest, AWatchedVideoForTheExtraTrayAddsExactlyOneAndClosesTheOffer) {
    TapBooster(BoosterType::TempTray);
    GetBoosterPopUpUI& popup = Popup();
    ASSERT_TRUE(popup.IsShowing());
    ASSERT_GT(FramesUntil([&] { return popup.buttonBuyWithRv->interactable; }), 0);
    Tap(*popup.buttonBuyWithRv);
    ASSERT_TRUE(Platform::AdMediation::ShowingAd());
    EXPECT_EQ(Platform::AdMediation::ShowingAd()->placement, "rv_booster_extra_space");
    EXPECT_EQ(UserData::Booster(BoosterType::TempTray), 0) << "nothing before the reward";
    // The condition dereferences the showing ad without a check, so the ad has to stay up until it
    // is closed by hand below. The limit is 1200 frames, or 20 seconds.
    ASSERT_GT(StepUntil([] { return Platform::AdMediation::ShowingAd()->rewardGranted; }, 60 * 20), 0);
    EXPECT_EQ(UserData::Booster(BoosterType::TempTray), 1);
    EXPECT_EQ(FlyingIcons(), 1u);
    Tap(*Engine::FindObjectOfType<Platform::AdScreen>()->buttonClose);
    EXPECT_GT(FramesUntil([&] { return !popup.IsShowing(); }), 0);
    // Read again after the ad has closed: the reward came while it was still open, and closing it
    // must not add a second one.
    EXPECT_EQ(UserData::Booster(BoosterType::TempTray), 1);

    const auto collected = Analytics::EventsNamed("rewarded_video_collected");
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(collected[0].fields["placement"], "rv_booster_extra_space");
    EXPECT_EQ(collected[0].fields["reward"]["reward_name"], "rv_booster_extra_space");
    // A video costs no coins, so it is recorded as a collected reward and not as a purchase.
    EXPECT_TRUE(Analytics::EventsNamed("economy").empty());
}

TEST_F(BoosterOffersTest, ACoinPurchaseTakesThePriceOnceAndNeverCoinsThePlayerDoesNotHave) {
    auto* controller = GetBoosterPopUpController::Instance();
    Mintfall::GetBoosterModifier* undo = nullptr;
    // The controller owns the modifiers; `undo` only borrows one and is valid as long as the
    // controller keeps it.
    for (auto& m : controller->getBoosterModifiers)
        if (m->GetBoosterType() == BoosterType::Undo) undo = m.get();
    ASSERT_NE(undo, nullptr);
    // A popup set up without the video payment: the coin purchase is live.
    GetBoosterPopUpUI* popup = controller->GetPopUpOfType(BoosterType::Undo);
    popup->Show();

    // Empties the purse first, so that the 50 coins added are the whole balance and fall short of
    // the price of 100.
    UserData::ConsumeCoins(UserData::Coins());
    UserData::AddCoins(50);
    // Calls the purchase handler itself, so the check on the balance is tested without a button in
    // front of it. The refusal leaves the popup open with its message.
    undo->OnBuyWithCoin();
    EXPECT_EQ(UserData::Coins(), 50);
    EXPECT_EQ(UserData::Booster(BoosterType::Undo), 0);
    EXPECT_EQ(popup->textMessage->text, "Not enough coins");
    EXPECT_TRUE(popup->IsShowing());
    EXPECT_TRUE(Analytics::EventsNamed("economy").empty());

    UserData::AddCoins(200);
    undo->OnBuyWithCoin();
    // 50 + 200 = 250 coins, less the price of 100, leaves 150.
    EXPECT_EQ(UserData::Coins(), 150);
    EXPECT_EQ(UserData::Booster(BoosterType::Undo), 1);
    const auto economy = Analytics::EventsNamed("economy");
    // One event for two attempts: the refused purchase has left no record.
    ASSERT_EQ(economy.size(), 1u);
    EXPECT_EQ(economy[0].fields["purchase_name"], "booster_undo_coins");
    EXPECT_EQ(economy[0].fields["purchase_location"], "booster_popup");
    EXPECT_EQ(economy[0].fields["spent_products"]["virtual_currencies"][0]["amount"], 100);
    EXPECT_TRUE(Analytics::EventsNamed("rewarded_video_collected").empty());
    EXPECT_GT(FramesUntil([&] { return !popup->IsShowing(); }), 0);
}

TEST_F(BoosterOffersTest, TheUnlockPopupShowsItsGiftAndCollectsOnce) {
    auto* unlocked = Engine::FindObjectOfType<Mintfall::BoosterUnlockedPopUpUI>();
    ASSERT_NE(unlocked, nullptr);
    int collected = 0;
    // Counts the calls the popup makes, with the test standing in for a lesson that would hand out
    // the gift.
    unlocked->onCollect = [&] { ++collected; };
    unlocked->SetAmount(3);
    unlocked->SetDescription("Take back your last tap");
    EXPECT_EQ(unlocked->textBoosterAmount->text, "x3");
    unlocked->Show(true);
    EXPECT_FALSE(unlocked->buttonCollect->interactable);
    ASSERT_GT(FramesUntil([&] { return unlocked->buttonCollect->interactable; }), 0);
    Tap(*unlocked->buttonCollect);
    Tap(*unlocked->buttonCollect);
    // The direct call passes by the button's interactable state, so the handler itself has to
    // refuse a second collection and not rely on the dead button.
    unlocked->ButtonCollect_OnClicked();
    EXPECT_EQ(collected, 1);
    EXPECT_TRUE(unlocked->buttonCollect->GetComponent<Engine::UI::Image>()->greyscale);
    EXPECT_FALSE(unlocked->textCollection->gameObject().activeSelf());
    EXPECT_EQ(unlocked->textCollectionShadow->color, Engine::Color::White());
    bool hidden = false;
    // The callback runs when the hiding has finished, some frames later, so the flag is waited
    // for.
    unlocked->Hide(true, [&] { hidden = true; });
    EXPECT_GT(FramesUntil([&] { return hidden; }), 0);
}

}  // namespace
