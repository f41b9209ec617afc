/*
 * Fades one image in and out and switches its object on and off along with it. Both fading shows
 * go through FadeTo and differ only in the alpha they aim for. Each fade first kills the tweens on
 * the image, so a show and a hide do not pull at the same alpha. With no image the calls do
 * nothing, and those that return a tween give back an empty one.
 */
#include "ui/OverlayUI.h"

#include "engine/GameObject.h"
#include "engine/Tweens.h"
#include "engine/ui/Image.h"
#include "util/TweenExtension.h"

namespace Mintfall {

using namespace Engine;

void OverlayUI::Awake() {
    if (!imageOverlay) imageOverlay = GetComponent<Engine::UI::Image>();
    if (autoHideOnStart && imageOverlay) {
        // The authored alpha is kept only on this path; without auto-hide defaultOpacity stays at
        // its set value until SetDefaultOpacity is called.
        defaultOpacity = imageOverlay->color.a;
        imageOverlay->gameObject().SetActive(false);
    }
}

Tween OverlayUI::FadeTo(float opacity, float fadeDuration) {
    Engine::UI::Image* image = imageOverlay.get();
    if (!image) return {};
    Tweens::Kill(*image);
    // The callback holds a Ref, not the raw pointer, so it can tell when the object is gone by the
    // time the fade starts.
    Ref<GameObject> go(&image->gameObject());
    return TweenExtension::FadeIn(*image, opacity, fadeDuration).OnStart([go] {
        if (go) go->SetActive(true);
    });
}

Tween OverlayUI::Show(float fadeDuration) { return FadeTo(defaultOpacity, fadeDuration); }

Tween OverlayUI::ShowDarkerOverlay(float fadeDuration) { return FadeTo(DarkerDefaultOpacity, fadeDuration); }

void OverlayUI::ShowImmediate() {
    if (!imageOverlay) return;
    imageOverlay->gameObject().SetActive(true);
    imageOverlay->color.a = defaultOpacity;
}

Tween OverlayUI::Hide(float fadeDuration, std::function<void()> onUpdate) {
    Engine::UI::Image* image = imageOverlay.get();
    if (!image) return {};
    Tweens::Kill(*image);
    Ref<GameObject> go(&image->gameObject());
    // Switching the object off waits for the end of the fade, or the image would vanish at once
    // instead of fading.
    Tween t = TweenExtension::FadeOut(*image, fadeDuration).OnComplete([go] {
        if (go) go->SetActive(false);
    });
    if (onUpdate) t.OnUpdate(std::move(onUpdate));
    return t;
}

void OverlayUI::HideImmediate() {
    if (!imageOverlay) return;
    imageOverlay->gameObject().SetActive(false);
    imageOverlay->color.a = 0;
}

void OverlayUI::Stop() {
    if (imageOverlay) Tweens::Kill(*imageOverlay);
}

void OverlayUI::SetDefaultOpacity() {
    // Reads the alpha as it is now, so a call in the middle of a fade would store a partial value
    // as the target of Show.
    if (imageOverlay) defaultOpacity = imageOverlay->color.a;
}

}  // namespace Mintfall
