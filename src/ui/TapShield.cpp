#include "ui/TapShield.h"

#include "engine/Time.h"
#include "engine/ui/Image.h"

#include <algorithm>

namespace Mintfall::UI {

void TapShield::OnEnable() {
    left_ = seconds;
    if (auto* c = cover.get()) c->raycastTarget = left_ > 0;
}

void TapShield::Update() {
    if (left_ <= 0) return;
    // Real time: the popup opens in real time whatever the game clock does.
    left_ = std::max(0.0f, left_ - Engine::Time::unscaledDeltaTime());
    if (left_ <= 0)
        if (auto* c = cover.get()) c->raycastTarget = false;
}

}  // namespace Mintfall::UI
