#pragma once
#include "boosters/Booster.h"

namespace Mintfall {

/// The extra tray: three more slots in the tray until the tray itself turns
/// the extra room off (a collection from 18 or more coins down to 16 or
/// fewer, a revive, or a cancel). Paid for the moment it is switched on.
class BoosterTempTray : public Booster {
public:
    BoosterType GetBoosterType() const override { return BoosterType::TempTray; }
    void OnTryActivate() override;
    void Activate() override;
    void Deactivate() override;

protected:
    void RefreshButton() override;

private:
    Engine::Task EffectRoutine();
    bool additionalStackUsed = false;
};

}  // namespace Mintfall
