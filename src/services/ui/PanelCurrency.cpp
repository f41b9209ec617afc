/*
 * Rewrites a currency counter's text only when the number to show has changed.
 */
#include "services/ui/PanelCurrency.h"

#include "engine/GameObject.h"
#include "services/Extensions.h"

namespace Oriel::UI {

void PanelCurrency::Start() {
    image_ = gameObject().GetComponentInChildren<Engine::UI::Image>(true);
    Update();
}

void PanelCurrency::Update() {
    if (pauseUpdate) return;
    // A balance of 500 with 50 still in flight shows 450.
    const int64_t v = GetCurrentValue() - valueToBeAdded;
    if (v == lastValue) return;
    lastValue = v;
    if (auto* t = valueText.get()) t->text = Extensions::Format(v);
}

}  // namespace Oriel::UI
