/*
 * Answers game code's questions about the current frame's input and queues injected events, both
 * by forwarding to the current InputSystem. Queries go through S() and fall back to false, zero or
 * a default value when there is no system. Injections go through System(), which adds one instead,
 * so a test can inject without any setup.
 */
#include "engine/Input.h"

#include "engine/InputSystem.h"

namespace Engine {

namespace {
InputSystem* S() { return InputSystem::Current(); }
}  // namespace

bool Input::GetMouseButtonDown(int button) { return S() && S()->ButtonDown(button); }
bool Input::GetMouseButton(int button) { return S() && S()->ButtonHeld(button); }
bool Input::GetMouseButtonUp(int button) { return S() && S()->ButtonUp(button); }
Vector2 Input::mousePosition() { return S() ? S()->PointerPosition() : Vector2{}; }

int Input::touchCount() { return S() ? static_cast<int>(S()->Touches().size()) : 0; }

Touch Input::GetTouch(int index) {
    // The sign is checked before the cast to size_t, where -1 would become a huge index.
    if (!S() || index < 0 || index >= touchCount()) return {};
    return S()->Touches()[static_cast<size_t>(index)];
}

bool Input::GetKeyDown(Key key) { return S() && S()->KeyDown(key); }
bool Input::GetKey(Key key) { return S() && S()->KeyHeld(key); }
bool Input::GetKeyUp(Key key) { return S() && S()->KeyUp(key); }
bool Input::quitRequested() { return S() && S()->QuitRequested(); }

InputSystem& Input::System() {
    if (InputSystem* s = S()) return *s;
    return Runtime::Instance().AddSystem<InputSystem>();
}

void Input::InjectPress(Vector2 p, int button) { System().Inject(InputEvent::PointerDown(p, button)); }
void Input::InjectRelease(Vector2 p, int button) { System().Inject(InputEvent::PointerUp(p, button)); }
void Input::InjectRelease(int button) {
    // The position comes from the queue, so a release straight after InjectPress(p) lands on p
    // although the press has not been applied yet.
    InputSystem& s = System();
    s.Inject(InputEvent::PointerUp(s.InjectedPointerPosition(), button));
}
void Input::InjectTap(Vector2 p, int button) {
    InjectPress(p, button);
    InjectRelease(p, button);
}
void Input::InjectMove(Vector2 p) { System().Inject(InputEvent::PointerMove(p)); }
void Input::InjectKey(Key key) {
    System().Inject(InputEvent::KeyDown(key));
    System().Inject(InputEvent::KeyUp(key));
}
void Input::Inject(const InputEvent& event) { System().Inject(event); }

}  // namespace Engine
