#pragma once

namespace Engine {
class Transform;
}

namespace Mintfall {

class BoosterUnlockedPopUpUI;
class GetBoosterPopUpController;
class GetBoosterPopUpUI;

/// The puzzle scene's booster popups with their authored layout: the offer
/// of one booster for a rewarded video (with the greyed coin purchase beside
/// it) and the unlock popup of a newly introduced booster with its gift.
/// Both sit above the booster bar and the HUD, on the UI layer.
class BoosterPopupSetup {
public:
    static constexpr int SortingOrder = 24;

    struct Popups {
        GetBoosterPopUpController* controller = nullptr;
        GetBoosterPopUpUI* offer = nullptr;
        BoosterUnlockedPopUpUI* unlocked = nullptr;
    };

    /// Creates the canvas, both popups (hidden) and the offer's controller
    /// with one modifier per offered kind under `parent` (or as roots).
    static Popups Build(Engine::Transform* parent);
};

}  // namespace Mintfall
