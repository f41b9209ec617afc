#pragma once
#include "engine/Graphics.h"

namespace Engine::UI {
class Image;
}

namespace Mintfall {

/// Both booster popups show the booster's picture twice: at its own size, and
/// small on the copy that flies to the booster bar.
void SetBoosterPopupIcon(Engine::UI::Image* icon, Engine::UI::Image* curveIcon, const Engine::Sprite& sprite);

}  // namespace Mintfall
