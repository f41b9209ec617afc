/*
 * Exercises input from the injected event to the state that game code reads: events wait in a
 * queue until a runtime step applies them, so the fixture's tests inject, step and then read the
 * static Input. A second change of the same button waits for a later frame. Further tests replay
 * recorded events in a fresh runtime, parse event text and map window points to pixels. The last
 * two push SDL events through an InputSystem with default options, and need SDL's video subsystem
 * up for as long as the runtime lives.
 */
#include "engine/AppEvents.h"
#include "engine/Input.h"
#include "engine/InputSystem.h"
#include "engine/Runtime.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace Engine;

namespace {

class InputTest : public ::testing::Test {
protected:
    Runtime rt;
    // Must stay below rt: members are initialised in the order they are declared, and this one
    // calls into the runtime.
    InputSystem& input = rt.AddSystem<InputSystem>(InputSystem::Options{false});

    /// Down/held/up of a button as one string, e.g. "DH-".
    static std::string Button(int b) {
        std::string s;
        s += Input::GetMouseButtonDown(b) ? 'D' : '-';
        s += Input::GetMouseButton(b) ? 'H' : '-';
        s += Input::GetMouseButtonUp(b) ? 'U' : '-';
        return s;
    }
};

TEST_F(InputTest, TapGoesDownOneFrameAndUpTheNext) {
    // One call queues both the press and the release. They cannot share a frame, so the release
    // shows in the second frame and the third is clear again.
    Input::InjectTap({120, 340});
    EXPECT_EQ(Button(0), "---") << "nothing changes before the next input phase";
    rt.Step();
    EXPECT_EQ(Button(0), "DH-");
    EXPECT_EQ(Input::mousePosition(), (Vector2{120, 340}));
    rt.Step();
    EXPECT_EQ(Button(0), "--U");
    rt.Step();
    EXPECT_EQ(Button(0), "---");
    EXPECT_EQ(Button(1), "---");
}

TEST_F(InputTest, EventsKeepTheirOrderWhenSomeHaveToWait) {
    // Two taps and a secondary press queued at once: each button changes at
    // most once per frame and nothing overtakes an event that waits.
    Input::InjectTap({10, 10});
    Input::InjectTap({20, 20});
    Input::InjectPress({30, 30}, 1);
    std::vector<std::string> frames;
    for (int i = 0; i < 5; ++i) {
        rt.Step();
        frames.push_back(Button(0) + "|" + Button(1) + "@" + std::to_string(int(Input::mousePosition().x)));
    }
    // In frame 3 button 1 is free, but its press still waits behind the second tap's release.
    // Frame 4 takes both, since they change different buttons, and the position ends at the later
    // event's 30.
    EXPECT_EQ(frames, (std::vector<std::string>{"DH-|---@10", "--U|---@10", "DH-|---@20", "--U|DH-@30",
                                                "---|-H-@30"}));
}

TEST_F(InputTest, HeldAcrossFramesAndReleasedWhereThePointerWas) {
    Input::InjectPress({5, 6});
    rt.Step();
    Input::InjectMove({50, 60});
    // The move lands in the first of these frames; the other two show that a held button stays
    // held without further events.
    rt.RunFrames(3);
    EXPECT_EQ(Button(0), "-H-");
    EXPECT_EQ(Input::mousePosition(), (Vector2{50, 60}));
    // No position is given, so the release happens at the pointer's last place.
    Input::InjectRelease();
    rt.Step();
    EXPECT_EQ(Button(0), "--U");
    EXPECT_EQ(Input::mousePosition(), (Vector2{50, 60}));
}

TEST_F(InputTest, TouchPhasesFollowFingers) {
    Input::Inject(InputEvent::TouchDown(0, {100, 200}));
    rt.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::Inject(InputEvent::TouchDown(1, {300, 400}));
    rt.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    Input::Inject(InputEvent::TouchMove(0, {110, 190}));
    // Both moves fall into one frame and merge. The delta is measured from the last frame's
    // position, (120, 180) - (100, 200) = (20, -20), not from the move before it.
    Input::Inject(InputEvent::TouchMove(0, {120, 180}));
    rt.Step();
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, (Vector2{120, 180}));
    EXPECT_EQ(t.deltaPosition, (Vector2{20, -20}));
    // A finger lifted in the frame it went down still shows Began first.
    Input::Inject(InputEvent::TouchUp(0, {120, 180}));
    Input::Inject(InputEvent::TouchDown(2, {1, 2}));
    Input::Inject(InputEvent::TouchUp(2, {1, 2}));
    rt.Step();
    // Finger 0 is still listed for the frame in which it ends, beside finger 1, which rests, and
    // finger 2, whose lift is held back.
    ASSERT_EQ(Input::touchCount(), 3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(2).phase, TouchPhase::Began);
    rt.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    // The argument of GetTouch is a place in the list, not a finger id: with finger 0 gone, finger
    // 1 moves up to place 0.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    rt.Step();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0) << "out of range gives a default touch";
}

TEST_F(InputTest, KeysAndQuit) {
    Input::InjectKey(Key::Escape);
    rt.Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_TRUE(Input::GetKey(Key::Escape));
    EXPECT_FALSE(Input::GetKeyDown(Key::F1));
    rt.Step();
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));

    EXPECT_FALSE(Input::quitRequested());
    Input::Inject(InputEvent::Quit());
    rt.Step();
    EXPECT_TRUE(Input::quitRequested());
    EXPECT_FALSE(rt.QuitRequested()) << "the shell decides when to stop";
}

// Keeps each focus callback in order, so a repeated notice would show as an extra entry.
struct FocusProbe : Component {
    std::vector<bool> seen;
    void OnApplicationFocus(bool f) override { seen.push_back(f); }
};

TEST_F(InputTest, FocusReachesComponentsAndAppEventsOncePerChange) {
    auto* probe = GameObject::Create("probe")->AddComponent<FocusProbe>();
    std::vector<bool> app;
    // Declared after the vector its callback captures by reference, so it is destroyed first.
    Subscription sub = Subscribe(AppEvents::FocusChanged(), [&](bool f) { app.push_back(f); });
    // The press has no release queued, so only the loss of focus can let button 0 go.
    Input::InjectPress({1, 1});
    Input::InjectKey(Key::Space);
    rt.Step();
    Input::Inject(InputEvent::Focus(false));
    Input::Inject(InputEvent::Focus(false));  // minimise after focus loss
    rt.Step();
    Input::Inject(InputEvent::Focus(true));
    rt.Step();
    EXPECT_EQ(probe->seen, (std::vector<bool>{false, true}));
    EXPECT_EQ(app, (std::vector<bool>{false, true}));
    // What was held when focus went away is released rather than stuck.
    rt.RunFrames(2);
    EXPECT_EQ(Button(0), "---");
    EXPECT_FALSE(Input::GetKey(Key::Space));
}

/// Eight frames of a runtime with an input system; `beforeFrame(n)` runs
/// before frame n. Returns the pointer state seen after each frame.
template <class F>
std::vector<std::string> Session(F beforeFrame, std::vector<std::string>* recorded = nullptr) {
    // A new runtime for each call starts the frame count and the input state afresh, which makes
    // two sessions comparable frame by frame.
    Runtime rt;
    auto& input = rt.AddSystem<InputSystem>(InputSystem::Options{false});
    Subscription sub = Subscribe(input.onEventReceived, [&](const InputEvent& e) {
        if (recorded) recorded->push_back(e.ToText());
    });
    std::vector<std::string> out;
    for (int f = 0; f < 8; ++f) {
        // The count still names the last finished frame; adding 1 gives the frame the next step
        // will run, so the callback sees 1 to 8.
        beforeFrame(rt.time().frameCount + 1);
        rt.Step();
        out.push_back(std::to_string(Input::GetMouseButtonDown(0)) + std::to_string(Input::GetMouseButtonUp(0)) +
                      std::to_string(Input::mousePosition().x) + std::to_string(Input::touchCount()));
    }
    return out;
}

TEST(InputRecording, RecordedEventsReplayToTheSameFrames) {
    std::vector<std::string> recorded;
    auto live = Session(
        [](int frame) {
            if (frame == 2) Input::InjectTap({10.25f, 700.125f}), Input::InjectTap({1e-3f, 3});
            if (frame == 3) Input::Inject(InputEvent::TouchDown(0, {5, 5}));
            if (frame == 6) Input::Inject(InputEvent::TouchUp(0, {6, 6}));
        },
        &recorded);
    // Two taps make four events and the touch makes two.
    ASSERT_EQ(recorded.size(), 6u);
    EXPECT_EQ(recorded[0], "2 down 0 10.25 700.125");
    // The text carries the frame in which an event took effect, not the one in which it was
    // injected: the whole tap was queued before frame 2, yet its release is stamped 3.
    EXPECT_EQ(recorded[1], "3 up 0 10.25 700.125");

    std::vector<InputEvent> events;
    for (auto& line : recorded) events.push_back(*InputEvent::FromText(line));
    auto replayed = Session([&](int frame) {
        for (auto& e : events)
            if (e.frame == frame) Input::Inject(e);
    });
    EXPECT_EQ(replayed, live);
}

TEST(InputEventText, MalformedLinesAreRejected) {
    // Covers a missing frame number, an unknown event, too few and too many values, key names that
    // name no key, a focus value other than 0 or 1, and a number too large for a float.
    for (const char* bad : {"", "x down 0 1 2", "3 hop", "3 down 0 1", "3 down 0 1 2 9", "3 keydown nosuch",
                            "3 keydown none", "3 focus 2", "3 move 1 1e999"})
        EXPECT_FALSE(InputEvent::FromText(bad)) << bad;
    auto e = InputEvent::FromText("7 keydown f3");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->key, Key::F3);
    EXPECT_EQ(e->frame, 7);
}

TEST(InputMapping, WindowPointsBecomeBottomLeftPixels) {
    struct Case {
        Vector2 point, window, output, expected;
    } cases[] = {
        {{0, 0}, {400, 300}, {400, 300}, {0, 300}},         // top left corner
        {{100, 50}, {400, 300}, {400, 300}, {100, 250}},
        {{100, 50}, {400, 300}, {800, 600}, {200, 500}},    // high-DPI: output twice the window
        {{400, 300}, {400, 300}, {800, 600}, {800, 0}},
    };
    // The point is scaled to output pixels first and then flipped: (100, 50) at twice the window
    // size is (200, 100), and 600 - 100 gives y = 500.
    for (auto& c : cases)
        EXPECT_EQ(InputSystem::WindowToScreen(c.point, c.window, c.output), c.expected);
    EXPECT_EQ(InputSystem::NormalizedToScreen({0.25f, 0.25f}, {800, 600}), (Vector2{200, 450}));
}

TEST(InputPump, SdlEventsBecomeInputFocusAndQuit) {
    // Has to come before SDL starts video, which is when the driver is chosen. The final 0 keeps a
    // driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        // The inner scope ends the runtime before the video subsystem is shut down.
        Runtime rt;
        rt.AddSystem<InputSystem>();
        SDL_Window* win = SDL_CreateWindow("t", 0, 0, 200, 100, 0);
        ASSERT_NE(win, nullptr) << SDL_GetError();
        rt.Step();  // drains what creating the window queued

        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = SDL_GetWindowID(win);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 30;
        e.button.y = 20;
        SDL_PushEvent(&e);
        SDL_Event f{};
        f.type = SDL_FINGERDOWN;
        f.tfinger.windowID = SDL_GetWindowID(win);
        // SDL finger ids can be any number; the check below expects the first finger to be
        // reported as 0.
        f.tfinger.fingerId = 987654;
        f.tfinger.x = 0.5f;
        f.tfinger.y = 0.25f;
        SDL_PushEvent(&f);
        rt.Step();
        EXPECT_TRUE(Input::GetMouseButtonDown(0));
        // SDL counts y from the top of the 100 high window, so 20 becomes 100 - 20 = 80.
        EXPECT_EQ(Input::mousePosition(), (Vector2{30, 80}));
        ASSERT_EQ(Input::touchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
        // Finger positions are fractions of the window: 0.5 * 200 = 100 across, and 100 - 0.25 *
        // 100 = 75 up.
        EXPECT_EQ(Input::GetTouch(0).position, (Vector2{100, 75}));

        SDL_Event w{};
        w.type = SDL_WINDOWEVENT;
        w.window.windowID = SDL_GetWindowID(win);
        w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&w);
        SDL_Event q{};
        q.type = SDL_QUIT;
        SDL_PushEvent(&q);
        rt.Step();
        EXPECT_FALSE(rt.HasFocus());
        EXPECT_TRUE(Input::quitRequested());
        SDL_DestroyWindow(win);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A key held down makes the system repeat it; a held Esc must not toggle the
// pause panel at the repeat rate, so only the first press is a press.
TEST(InputPump, AHeldKeyIsPressedOnceHowEverOftenTheSystemRepeatsIt) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        Runtime rt;
        rt.AddSystem<InputSystem>();
        rt.Step();
        // Queues a key event as SDL would report it; a nonzero repeat marks a keydown that the
        // system generated while the key was held.
        auto key = [](Uint32 type, SDL_Keycode sym, int repeat) {
            SDL_Event e{};
            e.type = type;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.repeat = static_cast<Uint8>(repeat);
            e.key.keysym.sym = sym;
            SDL_PushEvent(&e);
        };
        key(SDL_KEYDOWN, SDLK_ESCAPE, 0);
        rt.Step();
        EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
        int presses = 0;
        for (int frame = 0; frame < 5; ++frame) {
            // Two repeats per frame also cover several arriving within one step.
            key(SDL_KEYDOWN, SDLK_ESCAPE, 1);
            key(SDL_KEYDOWN, SDLK_ESCAPE, 1);
            rt.Step();
            presses += Input::GetKeyDown(Key::Escape) ? 1 : 0;
            EXPECT_TRUE(Input::GetKey(Key::Escape)) << "held through the repeats, frame " << frame;
        }
        EXPECT_EQ(presses, 0) << "repeats are not presses";
        key(SDL_KEYUP, SDLK_ESCAPE, 0);
        rt.Step();
        EXPECT_FALSE(Input::GetKey(Key::Escape));
        key(SDL_KEYDOWN, SDLK_ESCAPE, 0);
        rt.Step();
        EXPECT_TRUE(Input::GetKeyDown(Key::Escape)) << "a new press after the release counts again";
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
