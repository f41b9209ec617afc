/*
 * Hands out the one popup after the matching modifiers have filled it in, or null without a popup.
 * With several matches the last one's button handlers stay.
 */
#include "boosters/GetBoosterPopUpController.h"

#include "boosters/GetBoosterModifier.h"
#include "boosters/GetBoosterPopUpUI.h"

namespace Mintfall {

GetBoosterPopUpUI* GetBoosterPopUpController::GetPopUpOfType(BoosterType boosterType) {
    GetBoosterPopUpUI* popup = getBoosterPopUpUI.get();
    if (!popup) return nullptr;
    for (auto& ref : getBoosterModifiers)
        if (GetBoosterModifier* m = ref.get(); m && m->GetBoosterType() == boosterType) m->Setup(*popup);
    return popup;
}

}  // namespace Mintfall
