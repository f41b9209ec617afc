#pragma once
// What a player does with a lesson that holds the board: reads it until the
// instruction is up, then taps once to put it away.
#include "TapTargets.h"

#include "boosters/BoosterUnlockedPopUpUI.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "scenes/LessonSetup.h"
#include "services/SecurePrefs.h"
#include "services/ui/ButtonEx.h"
#include "ui/TutorialBoosterExtraSpace.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "ui/Tutorial.h"
#include "ui/TutorialGameplay.h"
#include "ui/TutorialGeneral.h"

#include <functional>

namespace TestSupport {

/// The lesson holding the board with a message (not the first-tap lesson,
/// which is played by taking its pile), or null.
inline Mintfall::TutorialGeneral* ModalLesson() {
    for (Mintfall::TutorialGeneral* t : Engine::FindObjectsOfType<Mintfall::TutorialGeneral>())
        if (t->IsShowing() && !dynamic_cast<Mintfall::TutorialGameplay*>(t)) return t;
    return nullptr;
}

/// Dismisses the lesson on screen, if any, with one tap in the middle of the
/// screen once it listens; `step` advances one frame. Whether one was dismissed.
inline bool DismissLesson(const std::function<void()>& step, int limit = 120) {
    Mintfall::TutorialGeneral* lesson = ModalLesson();
    if (!lesson) return false;
    for (int i = 0; i < limit && !lesson->IsWaitingForTap(); ++i) step();
    if (!lesson->IsWaitingForTap()) return false;
    Engine::Input::InjectTap({Engine::Screen::width() / 2.0f, Engine::Screen::height() / 2.0f});
    step();
    step();
    return !lesson->IsShowing();
}

/// A booster's unlock popup ready to be collected: taps its button (the gift
/// is what a player takes). Whether it tapped.
inline bool TakeGiftIfOffered() {
    for (auto* popup : Engine::FindObjectsOfType<Mintfall::BoosterUnlockedPopUpUI>()) {
        Oriel::UI::ButtonEx* collect = popup->buttonCollect.get();
        if (popup->goPopUp && popup->goPopUp->activeInHierarchy() && collect && collect->interactable) {
            TapElement(*collect);
            return true;
        }
    }
    return false;
}

/// Presses the button a lesson asks for (a booster's), once it can be
/// pressed. Whether it did.
inline bool PressButtonAskedFor() {
    for (Mintfall::Tutorial* t : Engine::FindObjectsOfType<Mintfall::Tutorial>()) {
        auto* button = dynamic_cast<Oriel::UI::ButtonEx*>(t->ButtonToPress());
        if (t->IsShowing() && button && button->interactable) {
            TapElement(*button);
            return true;
        }
    }
    return false;
}

/// For tests about something else: marks every lesson as completed once the
/// store is loaded, before the puzzle scene's lessons look. `step` advances a frame.
inline void SkipLessons(const std::function<void()>& step) {
    for (int i = 0; i < 600 && !Oriel::SecurePrefs::IsInitialized(); ++i) step();
    for (const std::string& key : Mintfall::LessonSetup::LessonKeys()) Oriel::SecurePrefs::SetBool(key, true);
    Oriel::SecurePrefs::SetBool(Mintfall::TutorialBoosterExtraSpace::PrefsIsTrayAboutToBeDisabledShown, true);
}

}  // namespace TestSupport
