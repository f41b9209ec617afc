/*
 * Shows messages one at a time on a single popup. Awake registers a presenter that leads the
 * platform's dialogs into Show, which presents a message at once or, while another is open, adds
 * it to a first-in, first-out queue. Close presents the next waiting message or plays the hide.
 * Both animations work with the same pair of sequences, which OnDestroy clears after removing the
 * presenter.
 */
#include "ui/DialogUIController.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/NativeDialog.h"
#include "services/ui/ButtonEx.h"
#include "ui/UIActions.h"
#include "util/TweenHelper.h"

namespace Mintfall::UI {

using namespace Engine;

void DialogUIController::Awake() {
    SceneSingleton::Awake();
    Engine::Ref<DialogUIController> self(this);
    // Before the first frame nothing of the game is on screen yet, so the
    // system box is the only way to be seen.
    Platform::NativeDialog::SetPresenter([self](const Platform::NativeDialog::Shown& shown) {
        // False reports that the message was not shown here.
        if (!self || Engine::Time::frameCount() == 0) return false;
        self->Show(shown.title, shown.message, shown.button);
        return true;
    });
}

void DialogUIController::Start() {
    if (auto* b = button.get()) click = Engine::Subscribe(b->onClick, [this] { Close(); });
}

void DialogUIController::OnDestroy() {
    // Replaces the lambda set in Awake, so later messages are no longer led to this object.
    Platform::NativeDialog::SetPresenter({});
    TweenHelper::Clear(sequenceShow);
    TweenHelper::Clear(sequenceHide);
    SceneSingleton::OnDestroy();
}

void DialogUIController::Show(const std::string& title, const std::string& message, const std::string& buttonLabel) {
    // Owns copies of the texts, because a queued message outlives this call.
    Message m{title, message, buttonLabel};
    if (isShowing) {
        waiting.push_back(std::move(m));
        return;
    }
    Present(m);
}

void DialogUIController::Present(const Message& m) {
    isShowing = true;
    shownMessage = m.message;
    if (auto* t = titleText.get()) t->text = m.title;
    if (auto* t = messageText.get()) t->text = m.message;
    if (auto* t = buttonText.get()) t->text = m.button;
    UIActions::PopIn(sequenceShow, sequenceHide, rectPopup.get(), imageOverlay.get(), OverlayOpacity, button.get());
}

void DialogUIController::Close() {
    if (!isShowing) return;
    if (auto* b = button.get()) b->interactable = false;
    if (!waiting.empty()) {
        // The next message takes the same panel at once; the dimmer stays.
        Message next = std::move(waiting.front());
        // The message is moved out first because pop_front destroys the front element.
        waiting.pop_front();
        // isShowing stays true across the change, so a message arriving now still joins the queue.
        Present(next);
        return;
    }
    // Cleared before the hide has played, so a message arriving during it is presented at once
    // instead of waiting for a Close that would not come.
    isShowing = false;
    shownMessage.clear();
    UIActions::PopOut(sequenceShow, sequenceHide, rectPopup.get(), imageOverlay.get(), 0.2f);
}

}  // namespace Mintfall::UI
