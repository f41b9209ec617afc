/*
 * Feeds a ButtonEx hand-made pointer input and checks which of its static events fire, and in what
 * order relative to its own onClick. SetUp sends every announcement and onClick into one log, so
 * order across separate events can be compared as a plain list.
 */
#include "engine/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiScene.h"
#include "services/ui/ButtonEx.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Engine;
using namespace Engine::UI;
using Oriel::UI::ButtonEx;

namespace {

class ButtonExTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvas = UiScene::MakeCanvas();
        button = UiScene::MakeImage(canvas->transform(), "ok", {}, {200, 200})->gameObject().AddComponent<ButtonEx>();
        button->onClick.Add([this] { log.push_back("onClick"); });
        Watch(ButtonEx::OnMouseDown(), "down");
        Watch(ButtonEx::OnMouseUp(), "up");
        Watch(ButtonEx::OnMouseExit(), "exit");
        Watch(ButtonEx::OnMouseClick(), "click");
        Canvas::ForceUpdateCanvases();
    }
    void TearDown() override { Screen::Reset(); }
    void Watch(Engine::Event<ButtonEx*>& e, const std::string& what) {
        // The events are reached through the class and not through one button, so the argument is
        // checked to see which button spoke.
        subscriptions.push_back(Engine::Subscribe(e, [this, what](ButtonEx* b) {
            EXPECT_EQ(b, button);
            log.push_back(what);
        }));
    }

    Runtime rt;
    Canvas* canvas = nullptr;
    ButtonEx* button = nullptr;
    std::vector<std::string> log;
    // Declared last and so destroyed first, before the log that the callbacks write to and the
    // runtime.
    std::vector<Engine::Subscription> subscriptions;
};

TEST_F(ButtonExTest, AnInteractableButtonAnnouncesEachPointerEventBeforeItsOwnHandling) {
    EventSystem& events = EventSystem::Ensure();
    // The second point lies 740 further along y, far outside the 200 by 200 button.
    const Vector2 on{540, 960}, off{540, 1700};
    auto* groupGo = canvas->gameObject().AddComponent<CanvasGroup>();
    using Step = std::function<void()>;
    // Each helper only builds a step to run later, so the point is copied; the parameter is gone
    // by then.
    auto press = [&](Vector2 p) { return Step([&events, p] { events.Process(true, false, p); }); };
    auto move = [&](Vector2 p) { return Step([&events, p] { events.Process(false, false, p); }); };
    auto release = [&](Vector2 p) { return Step([&events, p] { events.Process(false, true, p); }); };
    // A click needs the release to land on the button: after sliding off, the release still
    // announces "up", but neither "click" nor "onClick" follows.
    const struct {
        const char* what;
        bool interactable;
        bool groupInteractable;
        std::vector<Step> steps;
        std::vector<std::string> expected;
    } cases[] = {
        {"tap", true, true, {press(on), release(on)}, {"down", "up", "click", "onClick"}},
        {"slide off and let go", true, true, {press(on), move(off), release(off)}, {"down", "exit", "up"}},
        {"not interactable", false, true, {press(on), release(on)}, {}},
        {"in a group that blocks interaction", true, false, {press(on), move(off), release(off)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        // The rows share one button and one group, so both flags are set each time; otherwise a
        // false would carry over into the next row.
        button->interactable = c.interactable;
        groupGo->interactable = c.groupInteractable;
        for (const Step& s : c.steps) s();
        EXPECT_EQ(log, c.expected);
    }
}

}  // namespace
