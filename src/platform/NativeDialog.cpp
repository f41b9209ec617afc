#include "platform/NativeDialog.h"

#include "engine/Log.h"

#include <SDL.h>

namespace Platform {

namespace {
struct DialogState {
    bool headless = true;
    std::vector<NativeDialog::Shown> history;
    NativeDialog::Presenter presenter;
};
DialogState& S() {
    static DialogState s;
    return s;
}
}  // namespace

void NativeDialog::Show(const std::string& title, const std::string& message, const std::string& button) {
    auto& s = S();
    if (s.presenter) {
        // Copied first: the presenter may replace itself while it runs.
        Presenter presenter = s.presenter;
        if (presenter({title, message, button})) {
            s.history.push_back({title, message, button});
            Engine::Log::Infof("[Dialog] {}: {} [{}]", title, message, button);
            return;
        }
    }
    ShowSystem(title, message, button);
}

void NativeDialog::ShowSystem(const std::string& title, const std::string& message, const std::string& button) {
    auto& s = S();
    s.history.push_back({title, message, button});
    if (!s.headless) {
        // SDL's simple box cannot name its button, so the full form is used with one button.
        SDL_MessageBoxButtonData buttons[1] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, button.c_str()}};
        SDL_MessageBoxData data{};
        data.flags = SDL_MESSAGEBOX_INFORMATION;
        data.window = nullptr;  // modal to the application as a whole
        data.title = title.c_str();
        data.message = message.c_str();
        data.numbuttons = 1;
        data.buttons = buttons;
        int pressed = 0;
        if (SDL_ShowMessageBox(&data, &pressed) == 0) return;
        Engine::Log::Warningf("Native dialog could not be shown: {}", SDL_GetError());
    }
    Engine::Log::Infof("[Dialog] {}: {} [{}]", title, message, button);
}

void NativeDialog::SetHeadless(bool headless) { S().headless = headless; }
void NativeDialog::SetPresenter(Presenter presenter) { S().presenter = std::move(presenter); }
bool NativeDialog::IsHeadless() { return S().headless; }
const std::vector<NativeDialog::Shown>& NativeDialog::History() { return S().history; }
void NativeDialog::Reset() {
    S().history.clear();
    S().presenter = {};
}

}  // namespace Platform
