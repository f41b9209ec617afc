/*
 * Keeps the output size, DPI, full-screen flag and window scale in one function-local static,
 * which the getters read and the setters overwrite. Full-screen requests travel the other way:
 * they go to an installed handler and leave the stored flag alone until SetFullScreen is called. A
 * registration object at the end gives ProcessState the reset function and a JSON snapshot of the
 * same state.
 */
#include "engine/Screen.h"

#include "engine/ProcessState.h"

#include <nlohmann/json.hpp>


namespace Engine {

namespace {
struct ScreenState {
    int width = 1080;
    int height = 1920;
    float dpi = 0;
    bool fullScreen = false;
    Vector2 windowScale{1, 1};
};
ScreenState& SharedScreen() {
    static ScreenState s;
    return s;
}
}  // namespace

int Screen::width() { return SharedScreen().width; }
int Screen::height() { return SharedScreen().height; }
float Screen::dpi() { return SharedScreen().dpi; }
bool Screen::fullScreen() { return SharedScreen().fullScreen; }
Vector2 Screen::windowScale() { return SharedScreen().windowScale; }

Vector2 Screen::WindowToScreenPoint(Vector2 window) {
    const ScreenState& s = SharedScreen();
    // Scaled before the flip because height is in pixels: with height 1920 and scale 2, window
    // (10, 100) becomes (20, 1720).
    return {window.x * s.windowScale.x, static_cast<float>(s.height) - window.y * s.windowScale.y};
}

void Screen::SetSize(int w, int h) {
    // Raised to at least 1, so zero or negative sizes are never stored.
    SharedScreen().width = w > 0 ? w : 1;
    SharedScreen().height = h > 0 ? h : 1;
}
void Screen::SetDpi(float value) { SharedScreen().dpi = value; }
void Screen::SetFullScreen(bool value) { SharedScreen().fullScreen = value; }
void Screen::SetWindowScale(Vector2 scale) { SharedScreen().windowScale = scale; }
namespace {
std::function<void(bool)>& FullScreenHandler() {
    static std::function<void(bool)> handler;
    return handler;
}
}  // namespace

void Screen::RequestFullScreen(bool value) {
    // Calls a copy, so a handler that replaces itself while running survives until it returns.
    if (auto handler = FullScreenHandler()) handler(value);
}
void Screen::SetFullScreenHandler(std::function<void(bool)> handler) { FullScreenHandler() = std::move(handler); }

void Screen::Reset() {
    SharedScreen() = ScreenState{};
    FullScreenHandler() = {};
}

namespace {
const ProcessState::Registration screenRegistration{"Screen", ProcessState::Stage::Engine, &Screen::Reset, [] {
    const ScreenState& s = SharedScreen();
    return nlohmann::json{{"size", {s.width, s.height}},
                          {"dpi", s.dpi},
                          {"fullScreen", s.fullScreen},
                          {"windowScale", {s.windowScale.x, s.windowScale.y}},
                          {"fullScreenHandler", static_cast<bool>(FullScreenHandler())}};
}};
}  // namespace

}  // namespace Engine
