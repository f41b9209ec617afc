/*
 * Puts the sound controller together through a prefab whose factory creates the game object, adds
 * the controller and fills its clips by name. CreateSoundController instantiates that prefab and
 * hands back the component.
 */
#include "scenes/SoundSetup.h"

#include "engine/GameObject.h"
#include "scenes/art/GameSounds.h"

namespace Mintfall {

// Nothing ties a field to its sound except the matching string, so a clip field added to the
// controller needs its own line here.
void SoundSetup::AssignClips(SoundController& c) {
    c.sfxCoinMatchOne = GameSounds::Get("sfxCoinMatchOne");
    c.sfxCoinMatchTwo = GameSounds::Get("sfxCoinMatchTwo");
    c.sfxCoinSelect = GameSounds::Get("sfxCoinSelect");
    c.sfxCoinTray = GameSounds::Get("sfxCoinTray");
    c.sfxFakeCoinDestroy = GameSounds::Get("sfxFakeCoinDestroy");
    c.sfxWin = GameSounds::Get("sfxWin");
    c.sfxLose = GameSounds::Get("sfxLose");
    c.sfxButtonClick = GameSounds::Get("sfxButtonClick");
    c.sfxCoinWinAnimation = GameSounds::Get("sfxCoinWinAnimation");
    c.sfxBoosterUndo = GameSounds::Get("sfxBoosterUndo");
    c.sfxBoosterAddTray = GameSounds::Get("sfxBoosterAddTray");
}

Engine::Prefab SoundSetup::SoundControllerPrefab() {
    return Engine::Prefab{"SoundController", [](Engine::Transform* parent) {
                              auto* go = Engine::GameObject::Create("SoundController", parent);
                              AssignClips(*go->AddComponent<SoundController>());
                              return go;
                          }};
}

SoundController* SoundSetup::CreateSoundController(Engine::Transform* parent) {
    Engine::Ref<Engine::GameObject> go = Engine::Instantiate(SoundControllerPrefab(), parent);
    // Null when instantiation yields no object, so callers must check the result.
    return go ? go->GetComponent<SoundController>() : nullptr;
}

}  // namespace Mintfall
