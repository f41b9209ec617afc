#pragma once
#include "ui/TutorialGeneral.h"

namespace Mintfall {

/// Shows the dark board decorations of a level.
class TutorialBlackScreen : public TutorialGeneral {
protected:
    std::vector<Engine::GameObject*> GetObjects() override;
};

}  // namespace Mintfall
