#include "ui/TrayPictureUI.h"

#include "app/GameSettings.h"
#include "core/Coin.h"
#include "core/StackController.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"

namespace Mintfall::UI {

void TrayPictureUI::Refresh() {
    const StackController* tray = StackController::Instance();
    if (!tray) return;
    const std::vector<Engine::Sprite>& set = GameSettings::CoinSymbols() || plainFaces.empty() ? faces : plainFaces;
    const StackController::CoinList& stack = tray->Stack();
    for (size_t i = 0; i < coins.size(); ++i) {
        Engine::UI::Image* image = coins[i].get();
        if (!image) continue;
        const Coin* coin = i < stack.size() ? stack[i].get() : nullptr;
        const auto colour = coin ? static_cast<size_t>(coin->Color()) : set.size();
        image->SetEnabled(colour < set.size());
        if (colour < set.size()) image->sprite = set[colour];
    }
}

}  // namespace Mintfall::UI
