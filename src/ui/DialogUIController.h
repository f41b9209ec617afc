#pragma once
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Sequence.h"
#include "services/SceneSingleton.h"

#include <deque>
#include <string>

namespace Engine::UI {
class Image;
class RectTransform;
class Text;
}  // namespace Engine::UI
namespace Oriel::UI {
class ButtonEx;
}

namespace Mintfall::UI {

/// The platform's message box drawn as one of the game's own popups: a title
/// on the ribbon, the message, one button that closes it. It is modal (its
/// dimmer takes every tap) but the game keeps running behind it, and it shows
/// where no window manager could draw a system box. Messages that arrive
/// while one is open wait their turn. Lives in the application scene.
class DialogUIController : public Oriel::SceneSingleton<DialogUIController> {
public:
    static constexpr float OverlayOpacity = 0.8f;

    Engine::Ref<Engine::UI::Image> imageOverlay;
    Engine::Ref<Engine::UI::RectTransform> rectPopup;
    Engine::Ref<Engine::UI::Text> titleText;
    Engine::Ref<Engine::UI::Text> messageText;
    Engine::Ref<Oriel::UI::ButtonEx> button;
    Engine::Ref<Engine::UI::Text> buttonText;

    void Show(const std::string& title, const std::string& message, const std::string& buttonLabel);
    /// What the button does; nothing when no message is shown.
    void Close();
    bool IsShowing() const { return isShowing; }
    /// The message on screen (or about to be), for tests and the state dump.
    const std::string& ShownMessage() const { return shownMessage; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    struct Message {
        std::string title, message, button;
    };
    void Present(const Message& m);

    bool isShowing = false;
    std::string shownMessage;
    std::deque<Message> waiting;
    Engine::Sequence sequenceShow;
    Engine::Sequence sequenceHide;
    Engine::Subscription click;
};

}  // namespace Mintfall::UI
