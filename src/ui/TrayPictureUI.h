#pragma once
#include "engine/Component.h"
#include "engine/Graphics.h"
#include "engine/Object.h"

#include <functional>
#include <memory>
#include <vector>

namespace Engine::UI {
class Image;
}

namespace Mintfall::UI {

/// A picture of the player's own tray on a panel: each time the panel opens,
/// its coins take the colours of the coins in the tray, slot by slot, so a
/// popup about the tray never shows colours the level does not have. Slots
/// the tray leaves empty show as empty wells.
class TrayPictureUI : public Engine::Component {
public:
    /// The pictured coins, one per slot from the left.
    std::vector<Engine::Ref<Engine::UI::Image>> coins;
    /// The coin face of a colour index (the playable colours, then the fake
    /// coin), with or without its symbol; asked for when a slot shows that
    /// colour, so a level that never opens the picture paints no faces.
    std::function<std::shared_ptr<const Engine::Image>(int colour, bool symbols)> face;
    /// Colour indices `face` knows.
    int colours = 0;

    /// Paints the coins from the tray as it is now.
    void Refresh();

    void OnEnable() override { Refresh(); }
};

}  // namespace Mintfall::UI
