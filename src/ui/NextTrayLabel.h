#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

#include <array>

namespace Engine::UI {
class Text;
}

namespace Mintfall {

class MatchTrayLook;

namespace UI {

/// "NEXT" over the match tray that waits for the coming colour, so the small
/// dimmed tray beside the front one reads as what comes after it, not as a
/// second tray to fill. It fades with the tray as it slides to the front and
/// is gone while no tray waits (the last colour is in play).
class NextTrayLabel : public Engine::Component {
public:
    static constexpr const char* Text = "NEXT";
    /// World units from the tray's centre to the label's.
    static constexpr float Above = 0.42f;

    Engine::Ref<Engine::UI::Text> label;
    std::array<Engine::Ref<MatchTrayLook>, 2> trays;

    /// The tray the label stands over now, if any.
    MatchTrayLook* Waiting() const;

    void LateUpdate() override;
};

}  // namespace UI
}  // namespace Mintfall
