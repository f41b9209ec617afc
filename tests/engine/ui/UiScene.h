/*
 * Builds the small object trees that a screen UI test needs and stands in for the renderer so that
 * drawing can be checked as data. The transform of a canvas from MakeCanvas is passed as the
 * parent to MakeRect or MakeImage, and further elements can hang below those. RecordingGraphics
 * keeps draws and clip changes in two lists, each in call order. Its default size equals the
 * default reference resolution, 1080 by 1920.
 */
#pragma once
// Small builders shared by the screen UI tests.
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace UiScene {

using namespace Engine;
using namespace Engine::UI;

inline Canvas* MakeCanvas(const char* name = "canvas", int sortingOrder = 0, Vector2 reference = {1080, 1920},
                          float match = 0) {
    auto* go = GameObject::Create(name);
    go->AddComponent<RectTransform>();
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->referenceResolution = reference;
    scaler->matchWidthOrHeight = match;
    auto* c = go->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    return c;
}

/// An element placed by anchors, pivot, anchored position and size.
inline RectTransform* MakeRect(Transform& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax,
                               Vector2 pivot, Vector2 anchoredPosition, Vector2 sizeDelta) {
    auto* go = GameObject::Create(name, &parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(sizeDelta);
    rt->SetAnchoredPosition(anchoredPosition);
    return rt;
}

/// A centred image of the given size and position (canvas units).
inline Engine::UI::Image* MakeImage(Transform& parent, const char* name, Vector2 position, Vector2 size) {
    // Anchors and pivot all sit at one half, so position is the offset from the parent's centre to
    // the image's centre, and a zero position centres it.
    RectTransform* rt = MakeRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    return rt->gameObject().AddComponent<Engine::UI::Image>();
}

/// A Graphics that remembers every call instead of drawing.
class RecordingGraphics : public Graphics {
public:
    struct Call {
        // The kind tells which fields below carry data: a Fill has no image, and a Geometry leaves
        // src, dst and color at their defaults.
        enum Kind { Image, Fill, Geometry } kind;
        std::shared_ptr<const Engine::Image> image;
        Rect src, dst;
        Color color;
        std::vector<GraphicsVertex> vertices;
        std::vector<int> indices;
    };
    int width = 1080, height = 1920;
    std::vector<Call> calls;
    // An empty optional is stored like any other entry. The list is separate from calls, so it
    // does not show which draws fell under which clip.
    std::vector<std::optional<Rect>> clips;

    int Width() const override { return width; }
    int Height() const override { return height; }
    void DrawImage(const std::shared_ptr<const Engine::Image>& image, Rect src, Rect dst, Color tint, float,
                   Vector2) override {
        calls.push_back({Call::Image, image, src, dst, tint, {}, {}});
    }
    void FillRect(Rect dst, Color color) override { calls.push_back({Call::Fill, nullptr, {}, dst, color, {}, {}}); }
    void DrawGeometry(const std::shared_ptr<const Engine::Image>& image, std::span<const GraphicsVertex> vertices,
                      std::span<const int> indices) override {
        // The spans only view the caller's memory, so their contents are copied to stay readable
        // after the call.
        calls.push_back({Call::Geometry, image, {}, {}, {}, {vertices.begin(), vertices.end()},
                         {indices.begin(), indices.end()}});
    }
    void SetClip(std::optional<Rect> clip) override { clips.push_back(clip); }
};

inline std::shared_ptr<Engine::Image> SolidImage(int w, int h, Color32 c) {
    return std::make_shared<Engine::Image>(w, h, c);
}

}  // namespace UiScene
