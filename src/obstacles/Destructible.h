#pragma once
#include "engine/AudioClip.h"
#include "engine/Component.h"
#include "engine/Event.h"

#include <functional>
#include <memory>

namespace Mintfall {

/// The life counter every obstacle the player wears away shares: counts hits,
/// sounds on each hit and on the last, and tells its owner.
class Destructible : public Engine::Component {
public:
    using Clip = std::shared_ptr<const Engine::AudioClip>;

    /// Which obstacle owns the counter; the tap damage treats each kind by its
    /// own rule. The owning obstacle sets it when it wakes.
    enum class Kind { Plain, Box, JailCell, FakeCoin };
    Kind kind = Kind::Plain;
    /// For a fake coin: whether it has already been sent to the tray.
    std::function<bool()> isOwnerCollected;

    // Authored.
    int life = 1;
    Clip sfxOnDamaged;
    Clip sfxOnDestroyed;

    bool hasDestroyed = false;
    /// Every accepted hit, the last included.
    Engine::Event<> onDamaged;
    /// Once, when life reaches 0.
    Engine::Event<> onDestroyed;

    int Life() const { return life; }
    /// One hit; ignored once destroyed. Life never goes below 0.
    void Damage(int damage);
    /// Brings a destroyed counter back with `lifeAmount`; a living one is left alone.
    void Resurrect(int lifeAmount);
    bool IsOwnerCollected() const { return isOwnerCollected && isOwnerCollected(); }

    void Start() override;
};

}  // namespace Mintfall
