#pragma once
#include "engine/Math.h"
#include "engine/Object.h"

#include <string>

namespace Engine {
class GameObject;
}

namespace Engine::UI {

class Canvas;
class Graphic;

/// One screen element under a pointer, as the ray cast reports it.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;  ///< the canvas that draws the element
    int layer = 0;       ///< of the element's object
    std::string tag;     ///< of the element's object
    int sortingOrder = 0;
    int depth = 0;  ///< position in its canvas's drawing order
    Vector2 screenPosition;
};

}  // namespace Engine::UI
