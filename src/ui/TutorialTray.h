#pragma once
#include "ui/TutorialGeneral.h"

namespace Mintfall {

/// Shows the main tray, where tapped coins wait.
class TutorialTray : public TutorialGeneral {
protected:
    std::vector<Engine::GameObject*> GetObjects() override;
};

}  // namespace Mintfall
