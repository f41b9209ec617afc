#pragma once
#include "boosters/Booster.h"

namespace Mintfall {

/// Undo: takes back the newest recorded tap once the tray has settled.
/// Refused while the tray can still make a match.
class BoosterUndo : public Booster {
public:
    BoosterType GetBoosterType() const override { return BoosterType::Undo; }
    void OnTryActivate() override;
    void Activate() override;
    void Deactivate() override;

protected:
    void RefreshButton() override;

private:
    Engine::Task EffectRoutine();
};

}  // namespace Mintfall
