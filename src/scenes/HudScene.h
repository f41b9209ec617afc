#pragma once

namespace Engine {
class Transform;
namespace UI {
class Canvas;
}
}  // namespace Engine

namespace Mintfall {

class InGameUIController;
class RetryUIController;
namespace UI {
class CheatPopupUIController;
class InputBlockerUIController;
class SettingsUIController;
class PanelLoseUIController;
class PanelWinUIController;
class ReviveUIController;
}  // namespace UI

/// The puzzle scene's screen furniture with its authored layout: the top bar
/// (level number, retry button), the retry popup, the win panel, the lose
/// banner, the revive popup, the debug popup and the input blocker, laid out
/// for a 1080 × 1920 portrait screen and scaled to the width of any other.
/// Everything is on the UI layer, so taps over it never reach the board.
class HudScene {
public:
    /// Sorting orders of the three canvases: the HUD under the popups, the
    /// input blocker over everything.
    static constexpr int HudSortingOrder = 0;
    static constexpr int PopupSortingOrder = 20;
    static constexpr int ReviveSortingOrder = 21;
    static constexpr int CheatSortingOrder = 22;
    static constexpr int BlockerSortingOrder = 100;

    struct Hud {
        InGameUIController* inGameUI = nullptr;
        RetryUIController* retry = nullptr;
        UI::PanelWinUIController* panelWin = nullptr;
        UI::PanelLoseUIController* panelLose = nullptr;
        UI::ReviveUIController* revive = nullptr;
        UI::CheatPopupUIController* cheatPopup = nullptr;
        UI::InputBlockerUIController* inputBlocker = nullptr;
        UI::SettingsUIController* settings = nullptr;
        Engine::UI::Canvas* hudCanvas = nullptr;
        Engine::UI::Canvas* popupCanvas = nullptr;
    };

    /// Creates the HUD canvases under `parent` (or as roots of the scene being
    /// built) with every popup and panel hidden. Which one is showing reads
    /// as InGameUIController::ShowingPanel().
    static Hud BuildHud(Engine::Transform* parent);
};

}  // namespace Mintfall
