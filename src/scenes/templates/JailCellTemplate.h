#pragma once
#include "engine/Runtime.h"

namespace Mintfall {

/// The cage pacing puts around a small pile: a square steel cage whose bars
/// hold the pile inside, a padlocked gate on its front that flies off at the
/// first hit, and sparks when it breaks. Takes two hits.
class JailCellTemplate {
public:
    /// Outer size of the cage; a jailed pile of up to six coins turns freely inside.
    static constexpr float Size = 1.9f;
    static constexpr int Life = 2;

    static Engine::GameObject* Build(Engine::Transform* parent);
    static Engine::Prefab Prefab();
};

}  // namespace Mintfall
