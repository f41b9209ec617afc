/*
 * Folds nested groups into one state by multiplying alphas and and-ing the switches, so a switch
 * turned off above stays off below unless a group ignores its parents.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/GameObject.h"

#include <vector>

namespace Engine::UI {

GroupState CanvasGroup::Apply(GroupState inherited) const {
    // Restarting from the defaults drops what was inherited; this group's own settings still
    // apply.
    if (ignoreParentGroups) inherited = GroupState{};
    inherited.alpha *= alpha;
    inherited.interactable = inherited.interactable && interactable;
    inherited.blocksRaycasts = inherited.blocksRaycasts && blocksRaycasts;
    return inherited;
}

GroupState CanvasGroup::StateAt(const GameObject& object) {
    // Collect from the object upwards until a group that ignores its
    // parents, then apply from the top down.
    std::vector<const CanvasGroup*> groups;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        bool stop = false;
        for (auto& c : t->gameObject().components())
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->isActiveAndEnabled()) {
                groups.push_back(g);
                stop = stop || g->ignoreParentGroups;
            }
        // Tested after the whole object is scanned, so its other groups still count.
        if (stop) break;
    }
    GroupState s;
    // Two groups at alpha 0.5 give 0.25.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) s = (*it)->Apply(s);
    return s;
}

}  // namespace Engine::UI
