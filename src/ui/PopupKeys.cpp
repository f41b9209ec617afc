/*
 * Picks the window that should answer a key press. Top goes through the enabled PopupKeys whose
 * window is open, works out where each is drawn with PlaceOf, and keeps the one drawn last.
 * Declare puts the component on the holder and returns it, so that the caller can still set
 * `shown`.
 */
#include "ui/PopupKeys.h"

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <vector>

namespace Mintfall::UI {

namespace {

// Where a window is drawn: the canvas pass that draws it, then its place in
// that pass (parents before children, siblings in order). Compared as a
// whole, the greater one is drawn later, over the other.
struct DrawPlace {
    // Stays -1 when no drawing canvas is found, which ranks the window below every one that is
    // really drawn.
    int pass = -1;
    std::vector<int> path;
    // Paths compare element by element, and a prefix is smaller: {0, 2} is under its child {0, 2,
    // 1}, and both are under {1}.
    bool operator<(const DrawPlace& o) const { return pass != o.pass ? pass < o.pass : path < o.path; }
};

DrawPlace PlaceOf(Engine::Transform& t) {
    DrawPlace place;
    Engine::UI::Canvas* canvas = nullptr;
    for (Engine::Transform* at = &t; at && !canvas; at = at->parent()) {
        auto* c = at->gameObject().GetComponent<Engine::UI::Canvas>();
        // A nested canvas without its own sorting is drawn in its parent's pass, so it counts as
        // an ordinary step. The indices are gathered from the window upwards: child 3 of child 1
        // of the canvas gives {3, 1}, which is reversed below to {1, 3}.
        if (c && c->enabled() && (c->isRootCanvas() || c->overrideSorting)) canvas = c;
        else place.path.push_back(at->GetSiblingIndex());
    }
    std::reverse(place.path.begin(), place.path.end());
    if (!canvas) return place;
    const std::vector<Engine::UI::Canvas*> passes = Engine::UI::Canvas::CanvasesInDrawOrder();
    const auto it = std::find(passes.begin(), passes.end(), canvas);
    if (it != passes.end()) place.pass = static_cast<int>(it - passes.begin());
    return place;
}

}  // namespace

PopupKeys& PopupKeys::Declare(Engine::GameObject& holder, std::function<bool()> isOpen, Action close,
                              Action confirm) {
    auto* keys = holder.AddComponent<PopupKeys>();
    keys->isOpen = std::move(isOpen);
    keys->close = std::move(close);
    keys->confirm = std::move(confirm);
    return *keys;
}

PopupKeys* PopupKeys::Top() {
    PopupKeys* top = nullptr;
    DrawPlace topPlace;
    for (PopupKeys* keys : Engine::FindObjectsOfType<PopupKeys>()) {
        if (!keys->enabled() || !keys->IsOpen()) continue;
        Engine::Transform* shownAt = keys->shown ? keys->shown() : nullptr;
        const DrawPlace place = PlaceOf(shownAt ? *shownAt : keys->transform());
        // The first open window is taken whatever its place; on an exact tie the one found earlier
        // stays.
        if (!top || topPlace < place) {
            top = keys;
            topPlace = place;
        }
    }
    return top;
}

}  // namespace Mintfall::UI
