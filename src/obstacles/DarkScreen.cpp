#include "obstacles/DarkScreen.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace Mintfall {

void DarkScreen::UpdateTransform() {
    Engine::GameObject* mesh = meshGO.get();
    Engine::GameObject* mask = maskGO.get();
    if (!mesh || !mask) return;
    const float x = (length - Thickness) * OffsetPerLength;
    for (Engine::GameObject* go : {mesh, mask}) {
        go->transform().SetLocalScale({length, Thickness, width});
        const Engine::Vector3 p = go->transform().localPosition();
        go->transform().SetLocalPosition({x, p.y, p.z});
    }
}

}  // namespace Mintfall
