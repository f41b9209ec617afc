/*
 * Turns a left-button press into onClick once every test passes: interactable, pointer over an
 * enabled collider, and no masked screen layer in the way. The first failing test ends the frame's
 * work.
 */
#include "core/ClickableSprite.h"

#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "util/BitIteratorExtension.h"
#include "util/InputUtils.h"

namespace Mintfall {

using namespace Engine;

bool ClickableSprite::IsPointerOnCollider() const {
    const Camera* cam = Camera::main();
    if (!cam) return false;
    const Vector2 screen = Input::mousePosition();
    const Vector2 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0}).xy();
    for (const auto& c : gameObject().components())
        if (auto* collider = dynamic_cast<const Collider2D*>(c.get());
            collider && collider->isActiveAndEnabled() && collider->OverlapPoint(world))
            return true;
    return false;
}

void ClickableSprite::Update() {
    if (!interactable || !Input::GetMouseButtonDown(0) || !IsPointerOnCollider()) return;
    // Asks once per set bit: mask 5 checks layers 0 and 2, and a hit on either drops the press.
    if (isCheckOverLayerMask)
        for (int layer : BitIteratorExtension::IterateBitIndices(layerMask))
            if (InputUtils::IsPointerOverLayer(layer)) return;
    onClick.Invoke();
}

}  // namespace Mintfall
