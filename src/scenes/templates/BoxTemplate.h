#pragma once
#include "engine/Runtime.h"

namespace Mintfall {

/// The crate a level places by hand: a solid square block with a soft
/// shadow, splinters at a hit, planks flying when it breaks. Takes two hits
/// unless the level gives it another life.
class BoxTemplate {
public:
    static constexpr float Size = 1.1f;
    static constexpr int Life = 2;

    static Engine::GameObject* Build(Engine::Transform* parent);
    static Engine::Prefab Prefab();
};

}  // namespace Mintfall
