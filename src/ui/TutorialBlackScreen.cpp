/*
 * Gathers the game object of each DarkScreen the engine finds, as the list its base class asks
 * for.
 */
#include "ui/TutorialBlackScreen.h"

#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "obstacles/DarkScreen.h"

namespace Mintfall {

std::vector<Engine::GameObject*> TutorialBlackScreen::GetObjects() {
    std::vector<Engine::GameObject*> out;
    for (DarkScreen* d : Engine::FindObjectsOfType<DarkScreen>()) out.push_back(&d->gameObject());
    return out;
}

}  // namespace Mintfall
