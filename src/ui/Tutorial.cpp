#include "ui/Tutorial.h"

#include "core/GameController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "services/SecurePrefs.h"

#include <exception>

namespace Mintfall {

const std::string& Tutorial::Key() const {
    if (id.empty()) Engine::Log::Error("tutorial: id cannot be empty");
    return id;
}

bool Tutorial::IsTutorialCompleted() const { return IsCompleted(Key()); }

bool Tutorial::IsCompleted(const std::string& key) {
    if (!Oriel::SecurePrefs::IsInitialized()) return false;
    // An unreadable mark counts as not completed, and is repaired at the next save.
    return Oriel::SecurePrefs::ReadBool(key, false);
}

void Tutorial::SetAsCompleted() {
    const std::string& key = Key();
    if (!Oriel::SecurePrefs::IsInitialized()) return;
    Oriel::SecurePrefs::SetBool(key, true);
}

bool Tutorial::IsTutorialLevel() const {
    Engine::Log::Error("tutorial: IsTutorialLevel is not yet overridden");
    return false;
}

void Tutorial::Start() { StartTask(WaitForSecurePrefs()); }

Engine::Task Tutorial::WaitForSecurePrefs() {
    // At least one frame: the scene's other components have all started by
    // then, so the boosters the level start creates can be found.
    do {
        co_await Engine::NextFrame();
    } while (!Oriel::SecurePrefs::IsInitialized());
    OnSecurePrefsInitialized();
}

bool Tutorial::WaitForLevelUnlessCompleted(std::function<void()> onLevelReady) {
    if (IsTutorialCompleted()) {
        RemoveTutorial();
        return false;
    }
    if (GameController* gc = GameController::Instance())
        levelReady = Engine::Subscribe(gc->onLevelReady, [this, onLevelReady = std::move(onLevelReady)] {
            levelReady.Reset();
            onLevelReady();
        });
    return true;
}

void Tutorial::RemoveTutorial() {
    isShowing = false;
    Engine::Destroy(&gameObject());
}

}  // namespace Mintfall
