#include "obstacles/Destructible.h"

#include "feedback/SoundController.h"

#include <algorithm>

namespace Mintfall {

void Destructible::Start() {
    // Throttled: many obstacles hit in one instant sound once.
    if (SoundController* sound = SoundController::Instance()) {
        if (sfxOnDamaged) sound->SetAsTimedAudioClip(sfxOnDamaged);
        if (sfxOnDestroyed) sound->SetAsTimedAudioClip(sfxOnDestroyed);
    }
}

void Destructible::Damage(int damage) {
    if (hasDestroyed) return;
    life = std::max(0, life - damage);
    onDamaged.Invoke();
    SoundController* sound = SoundController::Instance();
    if (life > 0) {
        if (sound && sfxOnDamaged) sound->PlaySfx(sfxOnDamaged);
        return;
    }
    hasDestroyed = true;
    if (sound && sfxOnDestroyed) sound->PlaySfx(sfxOnDestroyed);
    onDestroyed.Invoke();
}

void Destructible::Resurrect(int lifeAmount) {
    if (!hasDestroyed) return;
    hasDestroyed = false;
    life = lifeAmount;
}

}  // namespace Mintfall
