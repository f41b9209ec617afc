#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

namespace Engine {
class SpriteRenderer;
}

namespace Mintfall {

/// Makes the match tray that waits at the right read as the next one, not a
/// second tray in play: dimmed and a little smaller while parked, brought to
/// full colour and size as it slides to the front. Follows the tray's own
/// place, so the tray's slides need not know about it.
///
/// The parked tray waits further right than a tall screen shows, so its
/// picture is drawn nearer, at DrawnParkedX, and glides with it to the front;
/// the tray object itself (and the coins it takes) keeps the tray's places.
class MatchTrayLook : public Engine::Component {
public:
    /// Local x of the parked tray and of the front one.
    static constexpr float ParkedX = 5;
    static constexpr float FrontX = 0;
    static constexpr float ParkedScale = 0.8f;
    /// Where the parked tray is drawn: whole on the narrowest screen the
    /// board camera fits, clear of the front tray.
    static constexpr float DrawnParkedX = 3.5f;

    Engine::Ref<Engine::SpriteRenderer> back;
    Engine::Ref<Engine::SpriteRenderer> front;

    /// 0 at the front (or leaving to the left), 1 parked.
    float Parkedness() const;
    /// Local x at which the tray is drawn now.
    float DrawnX() const;

    void LateUpdate() override;
};

}  // namespace Mintfall
