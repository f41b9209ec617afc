#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Task.h"

#include <functional>

#include <string>

namespace Engine {
class GameObject;
}

namespace Mintfall {

/// One lesson placed in the puzzle scene. Its `id` is the key under which the
/// store remembers it was completed; a completed lesson never runs again.
/// Every lesson first waits for the store to be loaded.
class Tutorial : public Engine::Component {
public:
    /// Authored, never empty: the completion key.
    std::string id;

    /// The store says this lesson was completed. A stored value that is not a
    /// boolean is bad data: logged and read as "not completed", so the lesson
    /// runs again and its completion writes a sound value over it.
    bool IsTutorialCompleted() const;
    /// The same for any key (false before the store is loaded).
    static bool IsCompleted(const std::string& key);
    void SetAsCompleted();
    /// Whether the level being played is the one this lesson teaches on.
    virtual bool IsTutorialLevel() const;
    /// The lesson is on screen (or waiting on screen for the player).
    bool IsShowing() const { return isShowing; }
    /// A message is up that the next tap on the board puts away.
    virtual bool IsWaitingForTap() const { return false; }
    /// The message the player reads now, if any.
    virtual Engine::GameObject* ShownInstruction() const { return nullptr; }
    /// A message holds the board (from the moment it starts to appear) until
    /// a tap puts it away.
    virtual bool ShowsModalMessage() const { return false; }
    /// Puts that message away as the tap would; false while it cannot be yet.
    virtual bool DismissMessage() { return false; }
    /// The button the lesson asks the player to press now, if any.
    virtual Engine::Component* ButtonToPress() const { return nullptr; }

    void Start() override;

protected:
    /// Runs once the store has been loaded.
    virtual void OnSecurePrefsInitialized() {}
    /// Takes the lesson (and its instruction panels) out of the scene.
    void RemoveTutorial();
    /// The common start: a completed lesson leaves the scene (false); any
    /// other waits for the level with `onLevelReady` (true).
    bool WaitForLevelUnlessCompleted(std::function<void()> onLevelReady);

    Engine::Subscription levelReady;

    bool isShowing = false;

private:
    Engine::Task WaitForSecurePrefs();
    const std::string& Key() const;
};

}  // namespace Mintfall
