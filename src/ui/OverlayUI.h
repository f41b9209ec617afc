#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Tween.h"

#include <functional>

namespace Engine::UI {
class Image;
}

namespace Mintfall {

/// A full-screen dimmer that fades in and out on real time, behind popups and
/// tutorials. Hidden means inactive at alpha 0.
class OverlayUI : public Engine::Component {
public:
    static constexpr float DarkerDefaultOpacity = 0.98f;

    Engine::Ref<Engine::UI::Image> imageOverlay;
    /// Target alpha of Show; read from the image's authored alpha when created.
    float defaultOpacity = 0.8f;

    bool AutoHideOnStart() const { return autoHideOnStart; }
    void SetAutoHideOnStart(bool value) { autoHideOnStart = value; }

    /// Fades in from 0 to defaultOpacity, activating the image when it starts.
    Engine::Tween Show(float fadeDuration);
    Engine::Tween ShowDarkerOverlay(float fadeDuration);
    void ShowImmediate();
    /// Fades to 0 (calling `onUpdate` on every step), then deactivates the image.
    Engine::Tween Hide(float fadeDuration, std::function<void()> onUpdate = nullptr);
    void HideImmediate();
    void Stop();
    void SetDefaultOpacity();

    void Awake() override;

private:
    bool autoHideOnStart = true;
    Engine::Tween FadeTo(float opacity, float fadeDuration);
};

}  // namespace Mintfall
