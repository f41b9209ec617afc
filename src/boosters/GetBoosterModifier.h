#pragma once
#include "boosters/BoosterType.h"
#include "engine/Component.h"
#include "engine/Object.h"

#include <string>

namespace Mintfall {

class Booster;
class GetBoosterPopUpUI;

/// What the offer popup shows and buys for one booster kind. The kinds
/// differ only in their type, so the purchases live here.
class GetBoosterModifier : public Engine::Component {
public:
    /// The placement of the rewarded video is this prefix and the tracking name.
    static constexpr const char* PlacementPrefix = "rv_booster_";
    static constexpr const char* PurchaseLocation = "booster_popup";
    static constexpr const char* NotEnoughCoins = "Not enough coins";

    Engine::Ref<Booster> targetBooster;
    Engine::Ref<GetBoosterPopUpUI> getBoosterPopUpUICache;

    virtual Booster* GetBooster() = 0;
    /// Buys one booster for its coin price. Refused, with a message on the
    /// popup and nothing taken, when the balance is short or the coin
    /// button is greyed.
    virtual void OnBuyWithCoin() = 0;
    /// Asks for a rewarded video; the booster comes only with its reward.
    virtual void OnBuyWithRv() = 0;
    virtual BoosterType GetBoosterType() const { return BoosterType::TempTray; }

    /// Takes the popup over: its buttons buy this kind, its texts and picture show it.
    void Setup(GetBoosterPopUpUI& popup);
    /// "undo", "extra_space", ...
    std::string BoosterTrackingName() const;

protected:
    void BuyWithCoin();
    void BuyWithRv();

private:
    void GiveAndClose();
};

}  // namespace Mintfall
