#pragma once
#include "engine/Event.h"
#include "engine/Graphics.h"
#include "engine/Object.h"
#include "engine/Sequence.h"
#include "services/SceneSingleton.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine {
class GameObject;
}
namespace Engine::UI {
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace Engine::UI
namespace Oriel::UI {
class ButtonEx;
}

namespace Mintfall::UI {

/// The settings panel, which is also the pause panel: opened from the gear
/// button (or Esc), it holds the game still while it is up (game time stops,
/// taps stay on the panel) and lets it go when it closes. Each switch shows
/// its stored value and applies a change at once.
class SettingsUIController : public Oriel::SceneSingleton<SettingsUIController> {
public:
    static constexpr float OverlayOpacity = 0.85f;

    /// One switch: its button, the ON / OFF label and pictures, and the
    /// setting it reads and writes.
    struct Switch {
        std::string name;
        Engine::Ref<Engine::GameObject> row;
        Engine::Ref<Oriel::UI::ButtonEx> button;
        Engine::Ref<Engine::UI::Image> image;
        Engine::Ref<Engine::UI::Text> label;
        Engine::Sprite onSprite, offSprite;
        std::function<bool()> get;
        std::function<void(bool)> set;
        Engine::Subscription click;
    };

    Engine::Ref<Engine::UI::Image> imageOverlay;
    Engine::Ref<Engine::UI::RectTransform> rectPopup;
    Engine::Ref<Oriel::UI::ButtonEx> buttonClose;
    Engine::Ref<Oriel::UI::ButtonEx> buttonResume;
    Engine::Ref<Engine::UI::Slider> volumeSlider;
    std::vector<Switch> switches;

    bool IsShowing() const { return isShowing; }
    /// Nothing when already showing. Pauses the game.
    void Show();
    /// Nothing when not showing. The game runs on as the panel leaves.
    void Hide();
    /// Reads every setting back into the switches and the slider.
    void Refresh();
    /// The switch of this name, or null.
    Switch* Find(const std::string& name);

    void Start() override;
    void OnDestroy() override;

private:
    bool isShowing = false;
    Engine::Sequence sequenceShow;
    Engine::Sequence sequenceHide;
    Engine::Subscription closeClick, resumeClick, volumeChange;
};

}  // namespace Mintfall::UI
