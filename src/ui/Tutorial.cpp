#include "ui/Tutorial.h"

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
    try {
        return Oriel::SecurePrefs::GetBool(key);
    } catch (const std::exception& e) {
        Engine::Log::Warningf("tutorial: completion of \"{}\" unreadable, taken as not completed: {}", key, e.what());
        return false;
    }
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
    while (!Oriel::SecurePrefs::IsInitialized()) co_await Engine::NextFrame();
    OnSecurePrefsInitialized();
}

void Tutorial::RemoveTutorial() {
    isShowing = false;
    Engine::Destroy(&gameObject());
}

}  // namespace Mintfall
