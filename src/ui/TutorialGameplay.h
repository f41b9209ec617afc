#pragma once
#include "engine/Object.h"
#include "ui/TutorialGeneral.h"

#include <vector>

namespace Mintfall {

class Group;
class IconHandUI;

/// The first tap: one pile shines through the dimmer with the hand tapping
/// on it, and it is the only pile a tap can take. Taking it ends the lesson.
class TutorialGameplay : public TutorialGeneral {
public:
    /// Authored: the pointing hand.
    Engine::Ref<IconHandUI> iconHandUI;

    /// The pile the player must take; empty once taken.
    Group* TargetGroup() const { return targetGroup.get(); }
    /// The pile taught on a board of these piles (spawn order): the third,
    /// or on a board of fewer, the last; none on an empty board.
    static Group* ChooseTarget(const std::vector<Group*>& piles);

    // Its message goes only with the pile taken, never with a key.
    bool ShowsModalMessage() const override { return false; }
    bool DismissMessage() override { return false; }

protected:
    void GameController_OnLevelReady() override;
    Engine::Task HighlightRoutine() override;
    void GameController_OnTap() override;

private:
    Engine::Task FollowTarget();

    std::vector<Engine::Ref<Group>> groups;
    /// Which of `groups` a tap could take before the lesson: only those are
    /// given back (a jailed pile stays locked).
    std::vector<bool> wasCollectible;
    Engine::Ref<Group> targetGroup;
    Engine::Subscription groupCollected;
};

}  // namespace Mintfall
