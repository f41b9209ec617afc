#include "scenes/LessonSetup.h"

#include "core/Layers.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "scenes/art/GameArt.h"
#include "ui/HighlightOverlayController.h"
#include "ui/IconHandUI.h"
#include "ui/OverlayUI.h"
#include "ui/PortraitCanvasFit.h"

namespace Mintfall {

using namespace Engine;
using Engine::UI::RectTransform;

namespace {

const Color DimmerColour = Color::Hex(0x0a1230);
// Where the fingertip is in the hand picture (192 × 256, 0..1 from the bottom left).
constexpr Vector2 HandFingertip{82.0f / 192, 1 - 14.0f / 256};
constexpr Vector2 HandSize{150, 200};

Camera* AddCamera(GameObject& go, uint32_t mask, float depth, float size) {
    auto* cam = go.AddComponent<Camera>();
    cam->cullingMask = mask;
    cam->depth = depth;
    cam->clearFlags = CameraClearFlags::Depth;
    cam->orthographicSize = size;
    return cam;
}

UI::Canvas* RootCanvas(const char* name, int sortingOrder) {
    auto* go = GameObject::Create(name);
    go->AddComponent<RectTransform>();
    go->AddComponent<UI::CanvasScaler>()->referenceResolution = {1080, 1920};
    go->AddComponent<PortraitCanvasFit>();
    auto* canvas = go->AddComponent<UI::Canvas>();
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

}  // namespace

LessonSetup::Lessons LessonSetup::Build(Camera& boardCamera, HighlightOverlayController& highlight) {
    Runtime::ConstructionScope scope(Runtime::Instance());
    Lessons out;
    Transform& board = boardCamera.gameObject().transform();

    out.dimmerCamera = AddCamera(*GameObject::Create("Lesson Dimmer Camera", &board), 0, DimmerCameraDepth,
                                 boardCamera.orthographicSize);
    out.highlightCamera = AddCamera(*GameObject::Create("Highlight Camera", &board),
                                    LayerMask::Bit(Layers::Highlight), HighlightCameraDepth,
                                    boardCamera.orthographicSize);

    UI::Canvas* dimmerCanvas = RootCanvas("Lesson Dimmer", 0);
    dimmerCanvas->renderMode = UI::RenderMode::ScreenSpaceCamera;
    dimmerCanvas->worldCamera = out.dimmerCamera;
    auto* dimmerGo = GameObject::Create("ImageOverlay", &dimmerCanvas->transform());
    auto* rt = dimmerGo->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    auto* image = dimmerGo->AddComponent<UI::Image>();
    image->color = Color(DimmerColour.r, DimmerColour.g, DimmerColour.b, DimmerOpacity);
    image->raycastTarget = false;
    out.dimmer = dimmerGo->AddComponent<OverlayUI>();
    out.dimmer->imageOverlay = image;

    out.canvas = RootCanvas("Lessons", LessonSortingOrder);
    auto* handGo = GameObject::Create("IconHand", &out.canvas->transform());
    auto* handRect = handGo->AddComponent<RectTransform>();
    handRect->SetAnchors({0, 0}, {0, 0});
    handRect->SetPivot(HandFingertip);
    handRect->SetSizeDelta(HandSize);
    auto* hand = handGo->AddComponent<UI::Image>();
    hand->sprite = Sprite::From(GameArt::Get("hand"));
    hand->raycastTarget = false;
    out.hand = out.canvas->gameObject().AddComponent<IconHandUI>();
    out.hand->iconHand = hand;
    out.hand->canvas = out.canvas;

    highlight.highlightCamera = out.highlightCamera;
    highlight.overlay = out.dimmer;
    return out;
}

}  // namespace Mintfall
