#pragma once
#include "engine/Object.h"
#include "services/SceneSingleton.h"

namespace Engine {
class GameObject;
}

namespace Mintfall::UI {

/// A full-screen cover that swallows every touch on the interface while the
/// play flow settles a win or a loss.
class InputBlockerUIController : public Oriel::SceneSingleton<InputBlockerUIController> {
public:
    Engine::Ref<Engine::GameObject> goInputBlocker;

    void SetInputBlocker(bool enabled);
    bool IsBlocking() const;

    void Awake() override;
};

}  // namespace Mintfall::UI
