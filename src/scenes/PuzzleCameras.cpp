/*
 * Creates the board's three cameras and its walls from the constants in the header. Each builder
 * opens a construction scope, adds the components, fills in their fields and returns pointers to
 * what it made. The main camera comes first, because the stack camera's controller and the camera
 * switch point to it and the collect camera hangs under it.
 */
#include "scenes/PuzzleCameras.h"

#include "core/BorderController.h"
#include "core/CameraController.h"
#include "core/CollectCamera.h"
#include "core/InGameCameraController.h"
#include "core/Layers.h"
#include "core/StackCamera.h"
#include "engine/BoxCollider2D.h"
#include "engine/Camera.h"
#include "engine/EdgeCollider2D.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Runtime.h"

namespace Mintfall {

using namespace Engine;

namespace {

constexpr Color BoardBackground = Color::Hex(0x1d2b53);

// Every camera gets the background colour, though only one that clears to a solid colour shows it.
// The orthographic size is half the view's height, here 18 / 2 = 9.
Camera* AddCamera(GameObject& go, uint32_t mask, float depth, CameraClearFlags clear) {
    auto* cam = go.AddComponent<Camera>();
    cam->cullingMask = mask;
    cam->depth = depth;
    cam->clearFlags = clear;
    cam->backgroundColor = BoardBackground;
    cam->orthographicSize = PuzzleCameras::ViewSize.y / 2;
    return cam;
}

}  // namespace

PuzzleCameras::Cameras PuzzleCameras::Build(Transform* parent) {
    // Fields go in before any Awake, so the controllers wake to authored values.
    Runtime::ConstructionScope scope(Runtime::Instance());
    Cameras out;
    // These are masks with one bit set, not layer numbers, so they can be joined with | and
    // removed with & ~.
    const uint32_t collect = LayerMask::Bit(Layers::Collect), stack = LayerMask::Bit(Layers::Stack);
    const uint32_t highlight = LayerMask::Bit(Layers::Highlight);

    auto* mainGo = GameObject::Create("Main Camera", parent);
    mainGo->SetTag("MainCamera");
    mainGo->transform().SetPosition(MainCameraPosition);
    // Taking the three bits out of the full mask keeps objects on those layers from being drawn by
    // the board camera as well as by their own.
    out.mainCamera =
        AddCamera(*mainGo, LayerMask::Everything & ~(collect | stack | highlight), MainCameraDepth,
                  CameraClearFlags::SolidColor);
    out.cameraController = mainGo->AddComponent<CameraController>();
    out.cameraController->targetCamera = out.mainCamera;
    out.cameraController->viewSize = ViewSize;

    auto* stackGo = GameObject::Create("Stack Camera", parent);
    stackGo->transform().SetPosition(MainCameraPosition);
    // Clearing only the depth keeps the board's picture and lets the stack draw over it, whatever
    // the distance of the objects behind.
    out.stackCamera = AddCamera(*stackGo, stack, StackCameraDepth, CameraClearFlags::Depth);
    out.stackCameraController = stackGo->AddComponent<StackCamera>();
    out.stackCameraController->targetCamera = out.stackCamera;
    out.stackCameraController->mainCamera = out.mainCamera;

    // A child of the board camera: it copies only the size, so it moves with it.
    auto* collectGo = GameObject::Create("Collect Camera", &mainGo->transform());
    out.collectCamera = AddCamera(*collectGo, collect, CollectCameraDepth, CameraClearFlags::Depth);
    out.collectCameraController = collectGo->AddComponent<CollectCamera>();
    out.collectCameraController->targetCamera = out.collectCamera;

    auto* switchGo = GameObject::Create("InGameCameraController", parent);
    out.inGameCameraController = switchGo->AddComponent<InGameCameraController>();
    out.inGameCameraController->collectCamera = out.collectCamera;
    // The field takes the layer's mask bit, not its index.
    out.inGameCameraController->layerCollect = collect;
    out.inGameCameraController->mainCamera = out.mainCamera;
    return out;
}

PuzzleCameras::Border PuzzleCameras::BuildBorder(Transform* parent) {
    Runtime::ConstructionScope scope(Runtime::Instance());
    Border out;
    auto* root = GameObject::Create("Border", parent);

    auto* left = GameObject::Create("Funnel Left", &root->transform());
    out.funnelLeft = left->AddComponent<EdgeCollider2D>();
    out.funnelLeft->SetPoints({FunnelLeftPoints.begin(), FunnelLeftPoints.end()});
    auto* right = GameObject::Create("Funnel Right", &root->transform());
    out.funnelRight = right->AddComponent<EdgeCollider2D>();
    out.funnelRight->SetPoints({FunnelRightPoints.begin(), FunnelRightPoints.end()});

    // A box rather than an edge: a thin floor lets fast piles tunnel through.
    auto* floor = GameObject::Create("Floor", &root->transform());
    // The position is the box's centre: -4.2 - 0.25 = -4.45 puts its top at -4.2, where the walls
    // end. With a width of 5.6 over a gap of 4.6, it reaches 0.5 past each wall's lower end.
    floor->transform().SetPosition({0, FloorY - FloorThickness / 2, 0});
    out.floor = floor->AddComponent<BoxCollider2D>();
    out.floor->SetSize({FloorWidth, FloorThickness});

    // Added last, once the three colliders it refers to exist.
    out.borderController = root->AddComponent<BorderController>();
    out.borderController->funnelLeftCollider = out.funnelLeft;
    out.borderController->funnelRightCollider = out.funnelRight;
    out.borderController->borderCollider = out.floor;
    return out;
}

}  // namespace Mintfall
