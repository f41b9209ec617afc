/*
 * Answers layer and tag questions about a screen point by casting a ray through the current event
 * system and scanning the hits. The mouse, touch and custom-point variants differ just in where
 * the position comes from; they all end in GetCustomEventSystemRaycastResults, which refills the
 * one shared list. Layer names are turned into indices first, then follow the index path.
 */
#include "util/InputUtils.h"

#include "engine/Input.h"
#include "engine/Layers.h"
#include "engine/ui/EventSystem.h"

#include <algorithm>

namespace Mintfall {

using namespace Engine;

InputUtils::Results& InputUtils::Shared() {
    // Created on the first call and kept from then on, so later casts can reuse the vector's
    // capacity.
    static Results results;
    return results;
}

const InputUtils::Results& InputUtils::GetCustomEventSystemRaycastResults(Vector2 position) {
    Results& results = Shared();
    // Clearing comes before the event system test, so without one the caller gets an empty list
    // rather than the previous cast's hits.
    results.clear();
    if (const auto* events = Engine::UI::EventSystem::current()) events->RaycastAll(position, results);
    return results;
}

const InputUtils::Results& InputUtils::GetEventSystemRaycastResults() {
    return GetCustomEventSystemRaycastResults(Input::mousePosition());
}

const InputUtils::Results& InputUtils::GetEventSystemRaycastResults(int touchIndex) {
    return GetCustomEventSystemRaycastResults(Input::GetTouch(touchIndex).position);
}

bool InputUtils::IsRaycastOverLayer(const Results& results, int layerIndex) {
    // Any hit in the list counts, not just the first, so an element covered by another still
    // matches.
    return std::any_of(results.begin(), results.end(),
                       [layerIndex](const Engine::UI::RaycastResult& r) { return r.layer == layerIndex; });
}

bool InputUtils::IsRaycastOverTag(const Results& results, const std::string& tag) {
    return std::any_of(results.begin(), results.end(), [&tag](const Engine::UI::RaycastResult& r) { return r.tag == tag; });
}

bool InputUtils::IsPointerOverLayer(int layerIndex) {
    return IsRaycastOverLayer(GetEventSystemRaycastResults(), layerIndex);
}

bool InputUtils::IsPointerOverLayer(const std::string& layerName) {
    return IsPointerOverLayer(LayerMask::NameToLayer(layerName));
}

// With two integers the touch index comes first; a single integer is a layer at the mouse
// position.
bool InputUtils::IsPointerOverLayer(int touchIndex, int layerIndex) {
    return IsRaycastOverLayer(GetEventSystemRaycastResults(touchIndex), layerIndex);
}

bool InputUtils::IsPointerOverLayer(int touchIndex, const std::string& layerName) {
    return IsPointerOverLayer(touchIndex, LayerMask::NameToLayer(layerName));
}

bool InputUtils::IsCustomPointerOverLayer(Vector2 position, int layerIndex) {
    return IsRaycastOverLayer(GetCustomEventSystemRaycastResults(position), layerIndex);
}

bool InputUtils::IsCustomPointerOverLayer(Vector2 position, const std::string& layerName) {
    return IsCustomPointerOverLayer(position, LayerMask::NameToLayer(layerName));
}

bool InputUtils::IsPointerOverTag(const std::string& tag) {
    return IsRaycastOverTag(GetEventSystemRaycastResults(), tag);
}

bool InputUtils::IsPointerOverTag(int touchIndex, const std::string& tag) {
    return IsRaycastOverTag(GetEventSystemRaycastResults(touchIndex), tag);
}

}  // namespace Mintfall
