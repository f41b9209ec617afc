#pragma once
#include "engine/Runtime.h"
#include "feedback/SoundController.h"

namespace Mintfall {

/// How the puzzle scene's sound controller is put together: one object
/// carrying the controller, its clips taken by name from the generated sounds.
class SoundSetup {
public:
    /// The template; its clips are the generated sounds named like the fields.
    static Engine::Prefab SoundControllerPrefab();
    /// Instantiates the template under `parent` (a scene root when null).
    static SoundController* CreateSoundController(Engine::Transform* parent = nullptr);
    /// Sets every clip field from the generated sound of the same name.
    static void AssignClips(SoundController& controller);
};

}  // namespace Mintfall
