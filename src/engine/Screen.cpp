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
ScreenState& State() {
    static ScreenState s;
    return s;
}
}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
float Screen::dpi() { return State().dpi; }
bool Screen::fullScreen() { return State().fullScreen; }
Vector2 Screen::windowScale() { return State().windowScale; }

Vector2 Screen::WindowToScreenPoint(Vector2 window) {
    const ScreenState& s = State();
    return {window.x * s.windowScale.x, static_cast<float>(s.height) - window.y * s.windowScale.y};
}

void Screen::SetSize(int w, int h) {
    State().width = w > 0 ? w : 1;
    State().height = h > 0 ? h : 1;
}
void Screen::SetDpi(float value) { State().dpi = value; }
void Screen::SetFullScreen(bool value) { State().fullScreen = value; }
void Screen::SetWindowScale(Vector2 scale) { State().windowScale = scale; }
namespace {
std::function<void(bool)>& FullScreenHandler() {
    static std::function<void(bool)> handler;
    return handler;
}
}  // namespace

void Screen::RequestFullScreen(bool value) {
    if (auto handler = FullScreenHandler()) handler(value);
}
void Screen::SetFullScreenHandler(std::function<void(bool)> handler) { FullScreenHandler() = std::move(handler); }

void Screen::Reset() {
    State() = ScreenState{};
    FullScreenHandler() = {};
}

namespace {
const ProcessState::Registration registration{"Screen", ProcessState::Stage::Engine, &Screen::Reset, [] {
    const ScreenState& s = State();
    return nlohmann::json{{"size", {s.width, s.height}},
                          {"dpi", s.dpi},
                          {"fullScreen", s.fullScreen},
                          {"windowScale", {s.windowScale.x, s.windowScale.y}},
                          {"fullScreenHandler", static_cast<bool>(FullScreenHandler())}};
}};
}  // namespace

}  // namespace Engine
