#pragma once
#include "engine/Math.h"
#include "engine/ui/RaycastResult.h"

#include <string>
#include <vector>

namespace Mintfall {

/// Whether the pointer is over a screen element of a given layer or tag, as
/// the screen-event system's ray cast reports it. Every cast reuses one shared
/// result list: read a returned list before the next call. Without an event
/// system nothing is hit.
class InputUtils {
public:
    using Results = std::vector<Engine::UI::RaycastResult>;

    /// At the mouse (primary pointer) position.
    static bool IsPointerOverLayer(int layerIndex);
    static bool IsPointerOverLayer(const std::string& layerName);
    /// At the position of the touchIndex-th touch.
    static bool IsPointerOverLayer(int touchIndex, int layerIndex);
    static bool IsPointerOverLayer(int touchIndex, const std::string& layerName);
    /// At a given screen point.
    static bool IsCustomPointerOverLayer(Engine::Vector2 position, int layerIndex);
    static bool IsCustomPointerOverLayer(Engine::Vector2 position, const std::string& layerName);
    static bool IsPointerOverTag(const std::string& tag);
    static bool IsPointerOverTag(int touchIndex, const std::string& tag);

    /// The shared list after a cast at the mouse position (or a touch's).
    static const Results& GetEventSystemRaycastResults();
    static const Results& GetEventSystemRaycastResults(int touchIndex);
    static const Results& GetCustomEventSystemRaycastResults(Engine::Vector2 position);

    static bool IsRaycastOverLayer(const Results& results, int layerIndex);
    static bool IsRaycastOverTag(const Results& results, const std::string& tag);

private:
    static Results& Shared();
};

}  // namespace Mintfall
