#pragma once
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace Engine {
class Camera;
namespace UI {
class Canvas;
}
}  // namespace Engine

namespace Mintfall {

class HighlightOverlayController;
class IconHandUI;
class OverlayUI;
class Tutorial;

/// The lessons' part of the puzzle scene: the dimmer with the camera that
/// draws lifted board objects above it, the pointing hand, and the lessons
/// themselves with their instruction panels.
///
/// Drawing order: board, stack and collect cameras (depths 0 to 2), then the
/// dimmer's camera, which draws nothing of the board but the dimmer's canvas,
/// then the highlight camera with the lifted objects; the screen furniture
/// (overlay canvases) comes after, with the instruction panels and the hand
/// above the HUD. Nothing of the lessons is on the UI layer and nothing of it
/// catches the pointer, so a tap during a lesson reaches the board (and its
/// tap notification) as it would without one.
class LessonSetup {
public:
    static constexpr float DimmerCameraDepth = 2.5f;
    static constexpr float HighlightCameraDepth = 3;
    /// Above the HUD popups, under the input blocker.
    static constexpr int LessonSortingOrder = 30;
    static constexpr float DimmerOpacity = 0.78f;

    struct Lessons {
        Engine::Camera* highlightCamera = nullptr;
        Engine::Camera* dimmerCamera = nullptr;
        OverlayUI* dimmer = nullptr;
        IconHandUI* hand = nullptr;
        Engine::UI::Canvas* canvas = nullptr;
        /// Every lesson of the scene, in the order of their levels.
        std::vector<Tutorial*> tutorials;
    };

    /// The completion keys of the scene's lessons.
    static const std::vector<std::string>& LessonKeys();

    /// Builds the cameras as children of the board camera (so they follow it)
    /// and wires them to `highlight`.
    static Lessons Build(Engine::Camera& boardCamera, HighlightOverlayController& highlight);

    /// `out["tutorial"]`: "showing", the key of the lesson on screen (null
    /// when none), and "completed", the keys the store holds as completed, sorted.
    static void WriteState(nlohmann::json& out);
};

}  // namespace Mintfall
