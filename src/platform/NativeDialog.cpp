/*
 * Delivers messages to the player by one of three routes: the installed presenter, an SDL message
 * box, or just a log line when headless. Show tries the presenter first and falls through to
 * ShowSystem; AskSystem skips the presenter and asks the installed answer function before SDL.
 * They all work on one shared state, which the setters change and Reset puts back to its defaults.
 * WrapLines shapes the text for the boxes, while the history keeps the message unwrapped. The
 * state is also registered with Engine::ProcessState.
 */
#include "platform/NativeDialog.h"

#include "engine/Log.h"
#include "engine/ProcessState.h"

#include <nlohmann/json.hpp>

#include <SDL.h>

#include <string_view>

namespace Platform {

namespace {
struct DialogState {
    bool headless = true;
    std::vector<NativeDialog::Shown> history;
    NativeDialog::Presenter presenter;
    NativeDialog::SystemAnswer answer;
};
// Built on first use, so it does not depend on the initialization order of other static objects.
DialogState& SharedDialogs() {
    static DialogState s;
    return s;
}
}  // namespace

void NativeDialog::Show(const std::string& title, const std::string& message, const std::string& button) {
    auto& s = SharedDialogs();
    if (s.presenter) {
        // Copied first: the presenter may replace itself while it runs.
        Presenter presenter = s.presenter;
        // Only an accepted message is recorded here; a declined one is recorded by ShowSystem, so
        // it enters the history once.
        if (presenter({title, message, button})) {
            s.history.push_back({title, message, button});
            Engine::Log::Infof("[Dialog] {}: {} [{}]", title, message, button);
            return;
        }
    }
    ShowSystem(title, message, button);
}

void NativeDialog::ShowSystem(const std::string& title, const std::string& message, const std::string& button) {
    auto& s = SharedDialogs();
    // Recorded before any box opens, so a box that fails to show still counts.
    s.history.push_back({title, message, button});
    if (!s.headless) {
        // SDL's simple box cannot name its button, so the full form is used with one button.
        SDL_MessageBoxButtonData buttons[1] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, button.c_str()}};
        // Kept in a named string because SDL gets only a pointer to it, which must stay valid
        // until the box closes.
        const std::string text = WrapLines(message);
        SDL_MessageBoxData data{};
        data.flags = SDL_MESSAGEBOX_INFORMATION;
        data.window = nullptr;  // modal to the application as a whole
        data.title = title.c_str();
        data.message = text.c_str();
        data.numbuttons = 1;
        data.buttons = buttons;
        int pressed = 0;
        if (SDL_ShowMessageBox(&data, &pressed) == 0) return;
        Engine::Log::Warningf("Native dialog could not be shown: {}", SDL_GetError());
    }
    Engine::Log::Infof("[Dialog] {}: {} [{}]", title, message, button);
}

int NativeDialog::AskSystem(const std::string& title, const std::string& message,
                            const std::vector<std::string>& buttons) {
    auto& s = SharedDialogs();
    std::string named;
    // Labels are joined to fit the single button field: Retry and Quit become Retry/Quit.
    for (const std::string& b : buttons) named += (named.empty() ? "" : "/") + b;
    s.history.push_back({title, message, named});
    if (s.answer) {
        const SystemAnswer answer = s.answer;  // copied: it may replace itself
        const int pressed = answer(s.history.back());
        Engine::Log::Infof("[Dialog] {}: {} [{}] -> {}", title, message, named, pressed);
        // An index outside the list counts as no answer: with two buttons, 2 gives -1.
        return pressed >= 0 && pressed < static_cast<int>(buttons.size()) ? pressed : -1;
    }
    if (!s.headless && !buttons.empty()) {
        std::vector<SDL_MessageBoxButtonData> data(buttons.size());
        // Each button's id is its index, so what SDL reports can be returned directly.
        for (size_t i = 0; i < buttons.size(); ++i)
            data[i] = {0, static_cast<int>(i), buttons[i].c_str()};
        data.front().flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        // Added with |= because a single button is both first and last and must keep its Return
        // flag.
        data.back().flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        const std::string text = WrapLines(message);
        SDL_MessageBoxData box{};
        box.flags = SDL_MESSAGEBOX_ERROR;
        box.title = title.c_str();
        box.message = text.c_str();
        box.numbuttons = static_cast<int>(data.size());
        box.buttons = data.data();
        int pressed = -1;
        if (SDL_ShowMessageBox(&box, &pressed) == 0) return pressed;
        Engine::Log::Warningf("Native dialog could not be shown: {}", SDL_GetError());
    }
    Engine::Log::Infof("[Dialog] {}: {} [{}]", title, message, named);
    return -1;
}

std::string NativeDialog::WrapLines(const std::string& text, size_t width) {
    // With a width of zero the cutting loop below could remove nothing and never end.
    if (width == 0) return text;
    std::string out;
    size_t start = 0;
    // One pass per paragraph; the bound includes the size itself, so text ending in a newline gets
    // a last, empty pass.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view rest(text.data() + start, end - start);
        // One paragraph: fill each line greedily with whole words.
        std::string line;
        auto flush = [&] {
            out += line;
            out += '\n';
            line.clear();
        };
        while (!rest.empty()) {
            const size_t space = rest.find(' ');
            std::string_view word = rest.substr(0, space);
            rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
            // The 1 is the joining space: with width 10, a line of 4 takes a word of 5 but not one
            // of 6.
            if (!line.empty() && line.size() + 1 + word.size() > width) flush();
            while (word.size() > width) {
                // Longer than a line (and so alone on it): cut it, after a '/' of a path when there is one.
                size_t cut = word.rfind('/', width - 1);
                // The slash stays at the end of the cut line: width 5 splits ab/cdefg into ab/ and
                // cdefg. A slash at position 0 is passed over, as it would make a line of its own.
                cut = cut == std::string_view::npos || cut == 0 ? width : cut + 1;
                line.assign(word.substr(0, cut));
                flush();
                word.remove_prefix(cut);
            }
            // Empty words come from leading or repeated spaces, which are dropped here.
            if (word.empty()) continue;
            if (!line.empty()) line += ' ';
            line += word;
        }
        out += line;
        // Leaves before the newline is added, since the last paragraph has none to restore.
        if (end == text.size()) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

void NativeDialog::SetHeadless(bool headless) { SharedDialogs().headless = headless; }
void NativeDialog::SetPresenter(Presenter presenter) { SharedDialogs().presenter = std::move(presenter); }
void NativeDialog::SetSystemAnswer(SystemAnswer answer) { SharedDialogs().answer = std::move(answer); }
bool NativeDialog::IsHeadless() { return SharedDialogs().headless; }
const std::vector<NativeDialog::Shown>& NativeDialog::History() { return SharedDialogs().history; }
// Drops the presenter, the answer function and the history, and returns to headless.
void NativeDialog::Reset() { SharedDialogs() = DialogState{}; }

namespace {
// The snapshot gives the history as a count and each callback as whether one is set.
const Engine::ProcessState::Registration nativeDialogRegistration{
    "NativeDialog", Engine::ProcessState::Stage::Services, &NativeDialog::Reset, [] {
        return nlohmann::json{{"headless", SharedDialogs().headless},
                              {"shown", SharedDialogs().history.size()},
                              {"presenter", static_cast<bool>(SharedDialogs().presenter)},
                              {"answer", static_cast<bool>(SharedDialogs().answer)}};
    }};
}  // namespace

}  // namespace Platform
