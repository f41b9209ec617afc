#pragma once
#include "engine/Runtime.h"

namespace Mintfall {

/// The fake coin: a grey coin with a stamped symbol, on one object with its
/// one-coin pile, its life counter and its own body, so it tumbles into the
/// heap like a pile. Goes to the tray at its first hit.
class FakeCoinTemplate {
public:
    static constexpr int Life = 1;

    static Engine::GameObject* Build(Engine::Transform* parent);
    static Engine::Prefab Prefab();
};

}  // namespace Mintfall
