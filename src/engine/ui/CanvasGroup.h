#pragma once
#include "engine/Component.h"

namespace Engine {
class GameObject;
}

namespace Engine::UI {

/// Settings a CanvasGroup passes down to everything below it.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

/// Fades and switches input for a whole part of a screen at once: every
/// graphic below is drawn with `alpha` multiplied in, buttons below are not
/// interactable while `interactable` is off, and with `blocksRaycasts` off the
/// pointer passes through everything below as if it were not there.
class CanvasGroup final : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    /// Stops the groups above this one from having any say below it.
    bool ignoreParentGroups = false;

    /// This group's settings combined into those inherited from above.
    GroupState Apply(GroupState inherited) const;
    /// What every enabled group on `object` and its ancestors make of it.
    static GroupState StateAt(const GameObject& object);
};

}  // namespace Engine::UI
