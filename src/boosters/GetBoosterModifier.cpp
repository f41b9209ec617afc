/*
 * Binds one booster kind to the shared offer popup and carries out its purchases. Setup caches the
 * popup and the booster that the button handlers later work from, so it has to run before a
 * purchase. Both ways of paying add one booster to the user data first and then meet in the same
 * closing step, which starts the gift flight and hides the popup.
 */
#include "boosters/GetBoosterModifier.h"

#include "app/AppController.h"
#include "app/UserData.h"
#include "boosters/Booster.h"
#include "boosters/BoosterController.h"
#include "boosters/BoosterEnums.h"
#include "boosters/BoosterUI.h"
#include "boosters/GetBoosterPopUpUI.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "services/AnalyticsEvents.h"
#include "services/ui/ButtonEx.h"

#include <algorithm>
#include <cctype>

namespace Mintfall {

std::string GetBoosterModifier::BoosterTrackingName() const {
    return std::string(ToString(TrackingNameOf(GetBoosterType())));
}

void GetBoosterModifier::Setup(GetBoosterPopUpUI& popup) {
    getBoosterPopUpUICache = &popup;
    targetBooster = GetBooster();
    Engine::Ref<GetBoosterModifier> self(this);
    if (auto* coin = popup.ButtonBuyWithCoin()) {
        // The popup is shared by the kinds, so handlers left by an earlier Setup are dropped;
        // otherwise one tap would also buy the previous kind.
        coin->onClick.Clear();
        coin->onClick.Add([self] {
            if (self) self->OnBuyWithCoin();
        });
    }
    if (auto* rv = popup.ButtonBuyWithRV()) {
        rv->onClick.Clear();
        rv->onClick.Add([self] {
            if (self) self->OnBuyWithRv();
        });
    }
    Booster* booster = targetBooster.get();
    if (!booster) return;
    const BoosterConfig config = booster->GetBoosterConfig();
    std::string title = config.textTitle;
    std::transform(title.begin(), title.end(), title.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    popup.SetTitle(title);
    popup.SetIcon(config.previewImage);
    popup.SetDescription(config.description);
    popup.SetCoinPrice(config.coinPrice);
}

// Presentation only: the callers have already added the booster, so a missing popup or controller
// costs the animation and not the purchase.
void GetBoosterModifier::GiveAndClose() {
    GetBoosterPopUpUI* popup = getBoosterPopUpUICache.get();
    if (!popup) return;
    BoosterController* controller = BoosterController::Instance();
    Booster* booster = targetBooster.get();
    if (controller && booster && popup->iconBooster) {
        const Engine::Vector3 from = popup->iconBooster->transform().position();
        BoosterUI* ui = booster->GetBoosterUI();
        controller->PlayGiveBoosterAnimation(GetBoosterType(), {from.x, from.y}, &popup->transform(),
                                             ui ? &ui->transform() : nullptr, nullptr);
    }
    popup->Hide(nullptr, 0.25f);
}

void GetBoosterModifier::BuyWithRv() {
    // With the tracking name "undo" the placement is "rv_booster_undo".
    const std::string placement = PlacementPrefix + BoosterTrackingName();
    AppController* app = AppController::Instance();
    if (!app) {
        Engine::Log::Warning("Booster offer: no application to show a rewarded video");
        return;
    }
    Engine::Ref<GetBoosterModifier> self(this);
    // The kind is copied into the callback, so the reward is still added if this component is gone
    // by then; only the closing step needs self.
    const BoosterType type = GetBoosterType();
    app->ShowRewardedAd(placement, [self, type, placement]() -> std::optional<Oriel::AnalyticsReward> {
        UserData::AddBooster(type, 1);
        if (self) self->GiveAndClose();
        return UserData::GetAccumulatedRewards(placement);
    });
}

void GetBoosterModifier::BuyWithCoin() {
    GetBoosterPopUpUI* popup = getBoosterPopUpUICache.get();
    Booster* booster = targetBooster.get();
    if (!booster) return;
    // A greyed coin button sells nothing, and no purchase may take coins
    // the player does not have.
    if (popup && popup->IsCoinPurchaseGreyed()) return;
    const int price = booster->GetBoosterConfig().coinPrice;
    // A balance equal to the price is enough: at a price of 100, 100 coins buy and 99 are refused.
    // A negative price is refused as well.
    if (price < 0 || UserData::Coins() < price) {
        if (popup) popup->SetMessage(NotEnoughCoins);
        return;
    }
    // Coins and booster both change before the event is sent, since it reads the accumulated coins
    // and products.
    UserData::ConsumeCoins(price, false);
    UserData::AddBooster(GetBoosterType(), 1);
    Oriel::AnalyticsEvents::Economy("booster_" + BoosterTrackingName() + "_coins", UserData::GetAccumulatedConsumedCoins(),
                                    UserData::GetAccumulatedProducts(), PurchaseLocation,
                                    UserData::GetMissionDataAsAdditionalData());
    GiveAndClose();
}

}  // namespace Mintfall
