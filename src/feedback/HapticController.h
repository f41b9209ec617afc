#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Task.h"

#include <vector>

namespace Mintfall {

/// Connects the game's haptic moments to the vibration module: a click for
/// every press of a game button, and for currency icons bursting out and
/// landing. Turns haptics on for a new player once the store has loaded.
class HapticController : public Engine::Component {
public:
    /// The player's haptics setting.
    static bool Enable();
    static void SetEnable(bool enable);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static Engine::Task DefaultToOn();
    std::vector<Engine::Subscription> subscriptions;
};

}  // namespace Mintfall
