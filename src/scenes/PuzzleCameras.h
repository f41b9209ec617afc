#pragma once
#include "engine/Math.h"

#include <array>

namespace Engine {
class BoxCollider2D;
class Camera;
class EdgeCollider2D;
class Transform;
}  // namespace Engine

namespace Mintfall {

class BorderController;
class CameraController;
class CollectCamera;
class InGameCameraController;
class StackCamera;

/// The puzzle scene's cameras and board walls with their authored values.
///
/// The board camera frames a portrait design area of `ViewSize` around
/// `MainCameraPosition`: on a 9:16 screen world y runs from -8.5 (bottom
/// edge) to 9.5 (top edge) and x from about -5.06 to 5.06; taller phones show
/// more above and below, wider screens more at the sides. Layout it was made
/// for: the funnel's floor at `FloorY` with the heap above it up to y ≈ 6, the
/// tray around y = -5.5 below the floor, screen UI in the strips above and
/// below. Drawing order: board camera (depth 0, every layer but Collect,
/// Stack and Highlight, then the canvases drawn through it), stack camera
/// (depth 1, Stack), collect camera (depth 2, Collect). Highlight is left to
/// the highlight camera of the tutorial overlay.
class PuzzleCameras {
public:
    static constexpr Engine::Vector2 ViewSize{10, 18};
    static constexpr Engine::Vector3 MainCameraPosition{0, 0.5f, -10};
    static constexpr int MainCameraDepth = 0, StackCameraDepth = 1, CollectCameraDepth = 2;

    /// Top of the border that closes the funnel at the bottom.
    static constexpr float FloorY = -4.2f;
    /// Left wall, top end first: top, knee, lower end at the floor.
    static constexpr std::array<Engine::Vector2, 3> FunnelLeftPoints{{{-4.6f, 12}, {-4.0f, -1.5f}, {-2.3f, FloorY}}};
    /// Right wall, lower end first: lower end at the floor, knee, top.
    static constexpr std::array<Engine::Vector2, 3> FunnelRightPoints{{{2.3f, FloorY}, {4.0f, -1.5f}, {4.6f, 12}}};
    /// The floor's width: wider than the gap between the walls' lower ends, so nothing slips past.
    static constexpr float FloorWidth = 5.6f;
    static constexpr float FloorThickness = 0.5f;

    struct Cameras {
        Engine::Camera* mainCamera = nullptr;  ///< tagged "MainCamera"
        CameraController* cameraController = nullptr;
        Engine::Camera* stackCamera = nullptr;
        StackCamera* stackCameraController = nullptr;
        Engine::Camera* collectCamera = nullptr;  ///< a child of the main camera's object
        CollectCamera* collectCameraController = nullptr;
        InGameCameraController* inGameCameraController = nullptr;
    };
    /// Creates the three cameras and the collect-camera switch under `parent`
    /// (or as roots of the scene being built).
    static Cameras Build(Engine::Transform* parent);

    struct Border {
        BorderController* borderController = nullptr;
        Engine::EdgeCollider2D* funnelLeft = nullptr;
        Engine::EdgeCollider2D* funnelRight = nullptr;
        Engine::BoxCollider2D* floor = nullptr;  ///< the border collider
    };
    /// Creates the funnel walls and the floor under `parent`, at the origin.
    static Border BuildBorder(Engine::Transform* parent);
};

}  // namespace Mintfall
