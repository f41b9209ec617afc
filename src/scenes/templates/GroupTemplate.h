#pragma once
#include "engine/Runtime.h"

#include <map>
#include <string>

namespace Mintfall {

/// The pile templates "group_1" … "group_12": short tumbled stacks of coins,
/// each one physics body made of its coins' discs and its own box.
class GroupTemplate {
public:
    /// Creates an unpainted pile of `coinCount` coins under `parent`.
    static Engine::GameObject* Build(int coinCount, Engine::Transform* parent);
    static Engine::Prefab For(int coinCount);
    /// Every template by name.
    static std::map<std::string, Engine::Prefab> All();
};

}  // namespace Mintfall
