#pragma once
#include "engine/Object.h"
#include "services/SceneSingleton.h"

namespace Engine::UI {
class Image;
}

namespace Mintfall {

/// The booster bar. Here: the blocker over the bar that catches taps while
/// the bar must not be used.
class BoosterUIController : public Oriel::SceneSingleton<BoosterUIController> {
public:
    /// Authored: the bar's tap-catching image.
    Engine::Ref<Engine::UI::Image> imageInputBlocker;

    void EnableInputBlocker();
    void DisableInputBlocker();
};

}  // namespace Mintfall
