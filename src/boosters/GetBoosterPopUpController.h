#pragma once
#include "boosters/BoosterType.h"
#include "engine/Object.h"
#include "services/SceneSingleton.h"

#include <vector>

namespace Mintfall {

class GetBoosterModifier;
class GetBoosterPopUpUI;

/// The scene's one booster offer popup and the per-kind components that
/// fill it in.
class GetBoosterPopUpController : public Oriel::SceneSingleton<GetBoosterPopUpController> {
public:
    Engine::Ref<GetBoosterPopUpUI> getBoosterPopUpUI;
    std::vector<Engine::Ref<GetBoosterModifier>> getBoosterModifiers;

    /// Sets the popup up for `boosterType` with every matching modifier and
    /// returns it; a kind without one gets the popup as it last was.
    GetBoosterPopUpUI* GetPopUpOfType(BoosterType boosterType);
};

}  // namespace Mintfall
