#pragma once
#include "boosters/GetBoosterModifier.h"

namespace Mintfall {

/// The offer of the undo booster.
class GetUndoBoosterModifier : public GetBoosterModifier {
public:
    Booster* GetBooster() override;
    void OnBuyWithCoin() override { BuyWithCoin(); }
    void OnBuyWithRv() override { BuyWithRv(); }
    BoosterType GetBoosterType() const override { return BoosterType::Undo; }
};

}  // namespace Mintfall
