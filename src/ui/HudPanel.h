#pragma once
#include <iosfwd>

namespace Mintfall {

/// What the player is looking at over the board, topmost first.
enum class HudPanel { None, Win, Lose, Revive, Retry };

/// "none", "win", "lose", "revive" or "retry", as the state dump writes it.
const char* HudPanelName(HudPanel panel);
std::ostream& operator<<(std::ostream& out, HudPanel panel);

}  // namespace Mintfall
