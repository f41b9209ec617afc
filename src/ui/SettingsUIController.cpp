/*
 * Ties the panel's switches and volume slider to the stored settings and pauses the game while the
 * panel is up. A click on a switch writes the opposite of what its getter reads, then Refresh
 * redraws from the getters, so the panel keeps no copy of a setting that could drift from the
 * stored one. Show and Hide set and release the same Menu pause reason, and the isShowing guard
 * keeps those calls in pairs.
 */
#include "ui/SettingsUIController.h"

#include "app/GameSettings.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "services/ui/ButtonEx.h"
#include "ui/UIActions.h"
#include "util/TweenHelper.h"

namespace Mintfall::UI {

using namespace Engine;

void SettingsUIController::Start() {
    if (auto* b = buttonClose.get()) closeClick = Engine::Subscribe(b->onClick, [this] { Hide(); });
    if (auto* b = buttonResume.get()) resumeClick = Engine::Subscribe(b->onClick, [this] { Hide(); });
    for (Switch& s : switches) {
        if (auto* b = s.button.get()) {
            // The handler keeps the name and looks the switch up on each click, since a reference
            // into the vector would dangle if the vector grew. Names therefore have to be unique:
            // Find returns the first match. A switch added after Start gets no click handler.
            const std::string name = s.name;
            s.click = Engine::Subscribe(b->onClick, [this, name] {
                Switch* sw = Find(name);
                if (!sw || !sw->get || !sw->set) return;
                // A setting that reads true is set to false, and the Refresh that follows turns
                // its label to OFF.
                sw->set(!sw->get());
                Refresh();
            });
        }
    }
    if (auto* slider = volumeSlider.get())
        volumeChange = Engine::Subscribe(slider->onValueChanged, [](float v) { GameSettings::SetSoundVolume(v); });
    GameSettings::ApplyStored();
}

void SettingsUIController::OnDestroy() {
    TweenHelper::Clear(sequenceShow);
    TweenHelper::Clear(sequenceHide);
    // A panel torn down with the scene must not leave the next one frozen.
    if (isShowing) Time::SetPaused(Time::PauseReason::Menu, false);
    SceneSingleton::OnDestroy();
}

SettingsUIController::Switch* SettingsUIController::Find(const std::string& name) {
    for (Switch& s : switches)
        if (s.name == name) return &s;
    return nullptr;
}

void SettingsUIController::Refresh() {
    for (Switch& s : switches) {
        // Without a getter there is no value to show, so the label and picture stay as they are.
        if (!s.get) continue;
        const bool on = s.get();
        if (auto* t = s.label.get()) t->text = on ? "ON" : "OFF";
        if (auto* img = s.image.get()) img->sprite = on ? s.onSprite : s.offSprite;
    }
    // A notifying set would fire onValueChanged and write the volume just read straight back to
    // the settings.
    if (auto* slider = volumeSlider.get()) slider->SetValueWithoutNotify(GameSettings::SoundVolume());
}

void SettingsUIController::Show() {
    if (isShowing) return;
    isShowing = true;
    Time::SetPaused(Time::PauseReason::Menu, true);
    // Settings may have changed while the panel was closed, so they are read again before it comes
    // into sight.
    Refresh();
    UIActions::PopIn(sequenceShow, sequenceHide, rectPopup.get(), imageOverlay.get(), OverlayOpacity, buttonResume.get());
}

void SettingsUIController::Hide() {
    if (!isShowing) return;
    isShowing = false;
    Time::SetPaused(Time::PauseReason::Menu, false);
    UIActions::PopOut(sequenceShow, sequenceHide, rectPopup.get(), imageOverlay.get(), 0.2f);
}

}  // namespace Mintfall::UI
