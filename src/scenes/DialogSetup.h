#pragma once

namespace Engine {
class Scene;
}

namespace Mintfall {

/// The game's own message box, built into the application scene so it can
/// come up over any screen.
class DialogSetup {
public:
    static void Build(Engine::Scene& scene);
};

}  // namespace Mintfall
