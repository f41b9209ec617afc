/*
 * Runs the booster bar's screen: camera setup, sliding panels, the confirm button, the dimmer
 * highlight, the duration panel and the input blocker. Start attaches the canvases to a camera and
 * launches StartRoutine, which records the resting and hidden places one frame later; the slides
 * read those places, so they depend on it having run. Slides and fades are tweens, and a new
 * request generally kills or restarts the one before it. The state flags change when a request is
 * made, not when its motion ends. Highlight and HideHighlight cooperate through a shared flag, a
 * list of lifted canvases and a delayed cleanup task.
 */
#include "boosters/BoosterUIController.h"

#include "boosters/BoosterUI.h"
#include "core/CameraController.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/ui/ButtonEx.h"
#include "ui/InGameUIController.h"
#include "ui/OverlayUI.h"
#include "util/TimeUtils.h"
#include "util/TweenExtension.h"

#include <algorithm>
#include <chrono>

namespace Mintfall {

namespace {

constexpr float ConfirmScaleDuration = 0.25f;
constexpr float DurationScaleDuration = 0.3f;
// The duration panel sits this far below the point it is shown at (canvas units).
constexpr float DurationPanelDrop = 38;

// Changes y alone, so x and z survive.
void SetLocalY(Engine::Transform& t, float y) {
    Engine::Vector3 p = t.localPosition();
    p.y = y;
    t.SetLocalPosition(p);
}

}  // namespace

void BoosterUIController::Awake() {
    SceneSingleton::Awake();
    // The label is looked up once here and kept, since SetBoosterDurationText may be called while
    // the panel is hidden.
    if (Engine::UI::RectTransform* panel = boosterDuration.get()) {
        durationLabel = panel->GetComponentInChildren<Engine::UI::Text>(true);
        panel->gameObject().SetActive(false);
    }
}

void BoosterUIController::Start() {
    Engine::Camera* cam = targetCamera.get();
    // An assigned camera wins, then the board's camera; the main camera is used only when there is
    // no CameraController. If this yields no camera, both canvases keep their authored settings.
    if (!cam) {
        auto* board = CameraController::Instance();
        cam = board ? board->Camera() : Engine::Camera::main();
    }
    if (cam) {
        if (Engine::UI::Canvas* c = canvas.get()) {
            c->renderMode = Engine::UI::RenderMode::ScreenSpaceCamera;
            c->worldCamera = cam;
            c->planeDistance = CanvasPlaneDistance;
        }
        if (Engine::UI::Canvas* c = canvasOverlay.get()) {
            c->renderMode = Engine::UI::RenderMode::ScreenSpaceCamera;
            c->worldCamera = cam;
            // At distance 7 against 10 the overlay plane lies nearer the camera than the bar's
            // canvas.
            c->planeDistance = OverlayPlaneDistance;
            c->sortingOrder = OverlaySortingOrder;
        }
    }
    StartTask(StartRoutine());
}

Engine::Task BoosterUIController::StartRoutine() {
    // The layout is settled a frame after the scene starts.
    co_await Engine::NextFrame();
    if (Engine::UI::RectTransform* bar = bottomElementContainer.get()) {
        const Engine::Vector3 p = bar->transform().localPosition();
        bottomElementContainerDefaultPosition = {p.x, p.y};
        // The hidden place is two bar heights below the resting one: a bar resting at y 100 with
        // height 150 hides at -200. Until this runs both values are 0, so FlyIn and FlyOut would
        // have no real target.
        bottomElementHidePositionY = p.y - 2 * bar->rect().height;
    }
    if (Engine::UI::RectTransform* panel = rectPreviewBooster.get()) {
        const bool wasActive = panel->gameObject().activeSelf();
        // The panel is switched on while it is measured. Afterwards it stays on only if it was on
        // before and a preview has been requested meanwhile.
        panel->gameObject().SetActive(true);
        const Engine::Vector3 p = panel->transform().localPosition();
        previewBoosterDefaultPosition = {p.x, p.y};
        // The panel hides upwards, the opposite way from the bar: resting at 300 with height 100,
        // it hides at 500.
        previewBoosterHidePositionY = p.y + 2 * panel->rect().height;
        panel->gameObject().SetActive(wasActive && isPreviewBoosterShowed);
    }
    placesRecorded = true;
}

// Returns null when the template or the bar is missing, or when the new object has no BoosterUI,
// so the caller must test the result. The button still needs its Setup call.
BoosterUI* BoosterUIController::AddButtonBooster() {
    Engine::UI::RectTransform* bar = bottomElementContainer.get();
    if (!buttonTemplate || !bar) return nullptr;
    Engine::Ref<Engine::GameObject> go = Engine::Instantiate(buttonTemplate, &bar->transform());
    return go ? go->GetComponent<BoosterUI>() : nullptr;
}

// Bar ------------------------------------------------------------------------

void BoosterUIController::FlyIn(float duration) {
    isBoostersShowed = true;
    Engine::UI::RectTransform* bar = bottomElementContainer.get();
    if (!bar) return;
    Engine::Transform& t = bar->transform();
    // A slide still running is dropped first, or two tweens would pull the same y. The bar then
    // starts from its hidden place, wherever it was.
    Engine::Tweens::Kill(t);
    SetLocalY(t, bottomElementHidePositionY);
    Engine::Ref<Engine::GameObject> go(&bar->gameObject());
    // The bar is switched on when the tween starts, after it has been moved out of place. The Ref
    // covers a bar destroyed in between.
    Engine::Tweens::LocalMoveY(t, bottomElementContainerDefaultPosition.y, duration).OnStart([go] {
        if (go) go->SetActive(true);
    });
}

void BoosterUIController::FlyOut(float duration) {
    isBoostersShowed = false;
    Engine::UI::RectTransform* bar = bottomElementContainer.get();
    if (!bar) return;
    Engine::Tweens::Kill(bar->transform());
    // Starts from the current y, so a FlyIn cut short turns back without a jump. The bar object
    // stays active at its hidden place.
    Engine::Tweens::LocalMoveY(bar->transform(), bottomElementHidePositionY, duration);
}

// Preview panel ----------------------------------------------------------------

void BoosterUIController::SetPreviewBooster(const Engine::Sprite& iconTitle, const std::string& textInformation) {
    if (Engine::UI::Image* image = iconTitlePreviewBooster.get()) image->sprite = iconTitle;
    if (Engine::UI::Text* text = textInformationPreviewBooster.get()) text->text = textInformation;
}

// Both directions ignore the time scale, so the panel also moves while the game is paused. Showing
// jumps to the hidden place and switches the panel on as the tween starts; hiding leaves from the
// current place and switches it off at the end.
void BoosterUIController::MovePreview(bool in, float duration) {
    Engine::UI::RectTransform* panel = rectPreviewBooster.get();
    if (!panel) return;
    Engine::Transform& t = panel->transform();
    Engine::Tweens::Kill(t);
    Engine::Ref<Engine::GameObject> go(&panel->gameObject());
    if (in) {
        SetLocalY(t, previewBoosterHidePositionY);
        Engine::Tweens::LocalMoveY(t, previewBoosterDefaultPosition.y, duration)
            .SetEase(Engine::Ease::OutBack)
            .SetUnscaled()
            .OnStart([go] {
                if (go) go->SetActive(true);
            });
    } else {
        Engine::Tweens::LocalMoveY(t, previewBoosterHidePositionY, duration)
            .SetEase(Engine::Ease::InBack)
            .SetUnscaled()
            .OnComplete([go] {
                if (go) go->SetActive(false);
            });
    }
}

// Moves the panel only; isPreviewBoosterShowed is changed by the two combined methods below, not
// here.
void BoosterUIController::ShowPreviewBooster(float duration) { MovePreview(true, duration); }

void BoosterUIController::HidePreviewBooster(float duration) { MovePreview(false, duration); }

void BoosterUIController::ShowPreviewBoosterAndHideInGameUI(float duration) {
    isPreviewBoosterShowed = true;
    // Killing the earlier sequence stops its pending second half, which could otherwise bring the
    // HUD back after this request.
    previewBoosterSequence.Kill();
    Engine::Ref<BoosterUIController> self(this);
    previewBoosterSequence = Engine::Tweens::NewSequence();
    // The two halves follow each other: with a duration of 1, the HUD is told to hide over the
    // first 0.5 and the panel slides in from 0.5 to 1.
    previewBoosterSequence
        .InsertCallback(0,
                        [duration] {
                            if (InGameUIController* hud = InGameUIController::Instance()) hud->HideInGameUI(duration / 2);
                        })
        .InsertCallback(duration / 2,
                        [self, duration] {
                            if (self) self->MovePreview(true, duration / 2);
                        })
        .SetUnscaled();
}

void BoosterUIController::HidePreviewBoosterAndShowInGameUI(float duration) {
    isPreviewBoosterShowed = false;
    previewBoosterSequence.Kill();
    Engine::Ref<BoosterUIController> self(this);
    previewBoosterSequence = Engine::Tweens::NewSequence();
    // The reverse order: the panel leaves in the first half, then the HUD returns in the second.
    previewBoosterSequence
        .InsertCallback(0,
                        [self, duration] {
                            if (self) self->MovePreview(false, duration / 2);
                        })
        .InsertCallback(duration / 2,
                        [duration] {
                            if (InGameUIController* hud = InGameUIController::Instance()) hud->ShowInGameUI(duration / 2);
                        })
        .SetUnscaled();
}

// Confirm button -----------------------------------------------------------------

void BoosterUIController::ShowButtonConfirmBooster(const std::string& text, std::function<void()> onClicked) {
    Oriel::UI::ButtonEx* button = buttonConfirmBooster.get();
    Engine::GameObject* go = goButtonConfirmBooster.get();
    if (!button || !go) return;
    button->interactable = true;
    if (Engine::UI::Text* title = textBoosterTitle.get()) title->text = text;
    TweenExtension::ScaleIn(go->transform(), ConfirmScaleDuration);
    Engine::Ref<BoosterUIController> self(this);
    // Each call adds a listener and none is removed here. HideButtonConfirmBooster has to come
    // between two shows, or one click runs both callbacks.
    button->onClick.Add([self, onClicked = std::move(onClicked)] {
        if (self) self->OnButtonConfirmBooster_Clicked(onClicked);
    });
}

void BoosterUIController::HideButtonConfirmBooster() {
    Engine::GameObject* go = goButtonConfirmBooster.get();
    // An inactive button is left alone, so repeated calls do not start another tween.
    if (!go || !go->activeSelf()) return;
    if (Oriel::UI::ButtonEx* button = buttonConfirmBooster.get()) {
        // Input is cut before the shrink starts, so a tap during those 0.25 seconds cannot confirm
        // again. Clear drops the listeners added by ShowButtonConfirmBooster along with any others
        // on this button.
        button->interactable = false;
        button->onClick.Clear();
    }
    TweenExtension::ScaleOutDeactivate(go->transform(), ConfirmScaleDuration);
}

// Runs the callback and nothing more; hiding the button is left to the callback or its owner.
void BoosterUIController::OnButtonConfirmBooster_Clicked(const std::function<void()>& onClicked) {
    if (onClicked) onClicked();
}

// Highlight ------------------------------------------------------------------------

void BoosterUIController::Highlight(BoosterUI* boosterUI, bool immediate) {
    // Set before the checks, because HideHighlightRoutine reads it after its wait to decide
    // whether to clean up.
    isHighlightShowed = true;
    if (!boosterUI) return;
    Engine::UI::Canvas* buttonCanvas = boosterUI->GetComponent<Engine::UI::Canvas>();
    if (!buttonCanvas) return;
    // A canvas is listed once; a second request for the same button ends here without touching the
    // dimmer.
    for (auto& c : highlightedCanvases)
        if (c.get() == buttonCanvas) return;
    buttonCanvas->overrideSorting = true;
    const Engine::UI::Canvas* over = canvasOverlay.get();
    // One above the overlay canvas: with its order at 3, the button is drawn at 4. The constant
    // stands in when no overlay canvas is set.
    buttonCanvas->sortingOrder = (over ? over->sortingOrder : OverlaySortingOrder) + 1;
    highlightedCanvases.emplace_back(buttonCanvas);
    OverlayUI* overlay = overlayUI.get();
    if (!overlay) return;
    // A hide still fading is taken back: the dimmer comes up again.
    if (hideHighlightTask.IsRunning()) {
        // This path fades even for an immediate request. The waiting task is not stopped; it finds
        // isHighlightShowed true and ends without clearing the list.
        overlayFade.Kill();
        overlayFade = overlay->Show(HighlightFade);
        return;
    }
    if (immediate)
        overlay->ShowImmediate();
    else
        overlayFade = overlay->Show(HighlightFade);
}

void BoosterUIController::HideHighlight(bool immediate, std::function<void()> onHideComplete) {
    isHighlightShowed = false;
    OverlayUI* overlay = overlayUI.get();
    // Without a dimmer there is no fade to wait for, so a missing overlay is handled like an
    // immediate hide and the callback runs before this method returns.
    if (immediate || !overlay) {
        hideHighlightTask.Stop();
        if (overlay) overlay->HideImmediate();
        ClearHighlight(onHideComplete);
        return;
    }
    // A second hide replaces the first task, so the callback of the first is not run; the new one
    // is called after the new fade.
    hideHighlightTask.Stop();
    overlayFade.Kill();
    overlayFade = overlay->Hide(HighlightFade);
    hideHighlightTask = StartTask(HideHighlightRoutine(std::move(onHideComplete)));
}

Engine::Task BoosterUIController::HideHighlightRoutine(std::function<void()> onHideComplete) {
    // Real seconds over the fade's own length, so the buttons stay lifted until the dimmer has had
    // time to fade. The callback is a by-value parameter and therefore lives in the coroutine
    // across this wait.
    co_await Engine::RealSeconds(HighlightFade);
    // A new highlight during the fade keeps its buttons lifted.
    if (isHighlightShowed) co_return;
    ClearHighlight(onHideComplete);
}

void BoosterUIController::ClearHighlight(const std::function<void()>& onHideComplete) {
    // Only the sorting override is taken back; sortingOrder keeps its raised value. Canvases
    // destroyed meanwhile are skipped.
    for (auto& c : highlightedCanvases)
        if (Engine::UI::Canvas* canvasOfButton = c.get()) canvasOfButton->overrideSorting = false;
    // Emptied before the callback runs, so a callback that calls Highlight starts with a clean
    // list.
    highlightedCanvases.clear();
    if (onHideComplete) onHideComplete();
}

// Duration panel ---------------------------------------------------------------------

void BoosterUIController::SetBoosterDurationText(int duration) {
    if (Engine::UI::Text* label = durationLabel.get())
        label->text = TimeUtils::FormatTimeSpan(std::chrono::duration<double>(duration));
}

void BoosterUIController::SetBoosterDurationTextPosition(Engine::Vector3 position) {
    Engine::UI::RectTransform* panel = boosterDuration.get();
    if (!panel) return;
    float halfWidth = 0;
    // Half the painted sprite's width is added to x, so a sprite 80 wide moves the panel by 40.
    // Without an image there is no shift.
    if (auto* image = panel->GetComponent<Engine::UI::Image>()) halfWidth = image->paintedSprite().WidthPixels() / 2;
    panel->transform().SetPosition({position.x + halfWidth, position.y, 0});
    // The drop is applied in local units after the position is set; done earlier, it would be
    // overwritten by SetPosition.
    SetLocalY(panel->transform(), panel->transform().localPosition().y - DurationPanelDrop);
}

void BoosterUIController::ShowBoosterDuration(Engine::Vector3 position) {
    // Placed before it grows, so the panel does not appear at its previous spot.
    SetBoosterDurationTextPosition(position);
    if (Engine::UI::RectTransform* panel = boosterDuration.get())
        TweenExtension::ScaleIn(panel->transform(), DurationScaleDuration);
}

void BoosterUIController::HideBoosterDuration() {
    if (Engine::UI::RectTransform* panel = boosterDuration.get())
        TweenExtension::ScaleOutDeactivate(panel->transform(), DurationScaleDuration);
}

// Input blocker ----------------------------------------------------------------------

void BoosterUIController::EnableInputBlocker() {
    // A plain switch, not a count: one DisableInputBlocker undoes any number of enables.
    if (auto* image = imageInputBlocker.get()) image->raycastTarget = true;
}

void BoosterUIController::DisableInputBlocker() {
    if (auto* image = imageInputBlocker.get()) image->raycastTarget = false;
}

}  // namespace Mintfall
