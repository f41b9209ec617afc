/*
 * Copies the tray's coins onto a row of images by slot index, asking `face` for a picture only
 * where a slot shows a coin.
 */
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
    const bool symbols = GameSettings::CoinSymbols();
    const StackController::CoinList& stack = tray->Stack();
    for (size_t i = 0; i < coins.size(); ++i) {
        Engine::UI::Image* image = coins[i].get();
        if (!image) continue;
        const Coin* coin = i < stack.size() ? stack[i].get() : nullptr;
        const int colour = coin ? static_cast<int>(coin->Color()) : -1;
        // A slot past the stack's end, or without a coin, gives -1 and is hidden; with `colours`
        // at 8, indices 0 to 7 show.
        const bool shown = face && colour >= 0 && colour < colours;
        image->SetEnabled(shown);
        if (shown) image->sprite = Engine::Sprite::From(face(colour, symbols));
    }
}

}  // namespace Mintfall::UI
