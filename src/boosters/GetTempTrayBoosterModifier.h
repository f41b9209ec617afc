#pragma once
#include "boosters/GetBoosterModifier.h"

namespace Mintfall {

/// The offer of the extra tray booster.
class GetTempTrayBoosterModifier : public GetBoosterModifier {
public:
    Booster* GetBooster() override;
    void OnBuyWithCoin() override { BuyWithCoin(); }
    void OnBuyWithRv() override { BuyWithRv(); }
    BoosterType GetBoosterType() const override { return BoosterType::TempTray; }
};

}  // namespace Mintfall
