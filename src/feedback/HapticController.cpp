#include "feedback/HapticController.h"

#include "services/CurrencyEffectManager.h"
#include "services/SecurePrefs.h"
#include "services/Vibration.h"
#include "services/ui/ButtonEx.h"

namespace Mintfall {

using Oriel::Vibration;

bool HapticController::Enable() { return Vibration::IsEnabled(); }
void HapticController::SetEnable(bool enable) { Vibration::SetIsEnabled(enable); }

void HapticController::Awake() {
    subscriptions.push_back(Engine::Subscribe(Oriel::UI::ButtonEx::OnMouseClick(), [](Oriel::UI::ButtonEx*) { Vibration::Click(); }));
    for (Engine::Event<>* e : {&Oriel::CurrencyEffectOverlay::OnSpawn(), &Oriel::CurrencyEffectOverlay::OnArrive(),
                               &Oriel::CurrencyEffectScreenSpace::OnSpawn(), &Oriel::CurrencyEffectScreenSpace::OnArrive()})
        subscriptions.push_back(Engine::Subscribe(*e, [] { Vibration::Click(); }));
}

void HapticController::Start() { StartTask(DefaultToOn()); }

Engine::Task HapticController::DefaultToOn() {
    while (!Oriel::SecurePrefs::IsInitialized()) co_await Engine::NextFrame();
    if (!Oriel::SecurePrefs::HasKey(Vibration::PrefsVibrationIsEnabled)) Vibration::SetIsEnabled(true);
}

void HapticController::OnDestroy() { subscriptions.clear(); }

}  // namespace Mintfall
