#pragma once
// What a player does with a lesson that holds the board: reads it until the
// instruction is up, then taps once to put it away.
#include "engine/Input.h"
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

}  // namespace TestSupport
