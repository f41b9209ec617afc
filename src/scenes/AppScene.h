#pragma once

namespace Engine {
class Scene;
}

namespace Mintfall {

/// The persistent application scene: the application and loading controllers,
/// and one overlay canvas holding the loading screen, the full-screen fade and
/// the start-up splash, drawn above everything the puzzle scene shows.
class AppScene {
public:
    /// Sorting orders of the three overlays; the puzzle scene's screens sort below.
    static constexpr int LoadingSortingOrder = 1000;
    static constexpr int FadeSortingOrder = 1100;
    /// The game's own message box sits over the fade: it may come up while
    /// a scene change has the screen black.
    static constexpr int DialogSortingOrder = 1150;
    static constexpr int SplashSortingOrder = 1200;

    static void Build(Engine::Scene& scene);
};

}  // namespace Mintfall
