#pragma once
#include "core/StackController.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace TestSupport {

/// A tray with both match trays and its two anchors, laid out as in the scene
/// (without the art), its root at height `y`.
inline Mintfall::StackController* MakeTray(float y) {
    auto* go = Engine::GameObject::Create("Stack");
    go->transform().SetPosition({0, y, 0});
    auto* stackBase = Engine::GameObject::Create("StackBase", &go->transform());
    auto* matchBase = Engine::GameObject::Create("MatchBase", &go->transform());
    matchBase->transform().SetLocalPosition({0, 1, 0});
    auto* a = Engine::GameObject::Create("MatchTrayA", &go->transform());
    auto* b = Engine::GameObject::Create("MatchTrayB", &go->transform());
    auto* s = go->AddComponent<Mintfall::StackController>();
    s->stackBase = &stackBase->transform();
    s->matchBase = &matchBase->transform();
    s->matchBaseMesh = &a->transform();
    s->matchBaseMeshNext = &b->transform();
    return s;
}

}  // namespace TestSupport
