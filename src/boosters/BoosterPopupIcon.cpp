/*
 * Puts one sprite on two optional images at its native size, then scales the second down.
 */
#include "boosters/BoosterPopupIcon.h"

#include "engine/GameObject.h"
#include "engine/ui/Image.h"

namespace Mintfall {

void SetBoosterPopupIcon(Engine::UI::Image* icon, Engine::UI::Image* curveIcon, const Engine::Sprite& sprite) {
    for (Engine::UI::Image* image : {icon, curveIcon}) {
        if (!image) continue;
        image->sprite = sprite;
        image->SetNativeSize();
    }
    // The scale applies on top of the native size: a sprite 100 units wide shows 44 wide.
    if (curveIcon) curveIcon->transform().SetLocalScale({0.44f, 0.44f, 0.44f});
}

}  // namespace Mintfall
