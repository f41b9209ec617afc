#pragma once
#include "services/SceneSingleton.h"

namespace Oriel::UI {
class ButtonEx;
}

namespace Mintfall::UI {

/// The keyboard of a desktop player: Esc closes the window on top as its
/// close button would, or else opens the pause panel; Enter and Space press
/// that window's main button; F11 switches full screen; 1, 2 and 3 press the
/// booster buttons. The windows say themselves what the keys do on them
/// (PopupKeys). A key acts on its press (held keys do not repeat), at most one
/// key acts in a frame, and only on buttons that could be clicked right now.
class KeyboardUIController : public Oriel::SceneSingleton<KeyboardUIController> {
public:
    /// Clicks `button` as a pointer would; false when it cannot be clicked now.
    static bool Press(Oriel::UI::ButtonEx* button);
    /// What Esc does now; false when nothing took it.
    static bool Escape();
    /// What Enter and Space do now.
    static bool Confirm();
    /// Presses the booster button at `index` (0-based) of the bar.
    static bool PressBooster(int index);

    void Update() override;
};

}  // namespace Mintfall::UI
