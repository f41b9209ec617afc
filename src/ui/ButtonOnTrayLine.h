#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

#include <optional>

namespace Engine::UI {
class RectTransform;
}

namespace Mintfall::UI {

/// Lowers a popup that opens over the board until its main button sits on
/// the main tray's line, below the heap: a click meant for a pile just as
/// the popup opens then lands on the popup's text, not on its button. The
/// popup never rises above its authored place and stays whole on the screen.
class ButtonOnTrayLine : public Engine::Component {
public:
    Engine::Ref<Engine::UI::RectTransform> popup;
    /// A child of `popup`.
    Engine::Ref<Engine::UI::RectTransform> button;
    /// Canvas units kept between the popup and the screen's edges.
    float margin = 24;

    void LateUpdate() override;

private:
    std::optional<float> authoredY_;
};

}  // namespace Mintfall::UI
