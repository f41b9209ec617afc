/*
 * Records pointer input from one runtime into a text file, loads the file and replays it into a
 * second runtime, checking that presses and releases land on the same frames. The first runtime
 * and its recorder are gone before the file is read, so only the file carries the run across. A
 * second test writes broken recordings and checks that each is refused with a reason that fits.
 */
#include "engine/Files.h"
#include "engine/InputSystem.h"
#include "engine/Runtime.h"
#include "engine/InputRecording.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using namespace Engine;

namespace {

// Built with append: g++ 12 warns falsely (-Warray-bounds) on a chain of + over these literals.
std::string FirstLine() {
    std::string line = "mintfall-replay 1 ";
    line.append(MINTFALL_VERSION).append("\n");
    return line;
}
// Well-formed up to the first event, so a case built on it can fail only through the lines it
// appends.
std::string Header() { return FirstLine().append("seed 7\nlevel 3\nsize 1080x1920\n"); }

TEST(InputRecordingTest, RecordedInputReplaysOnTheSameFrames) {
    TestSupport::TempDir dir;
    std::string path = dir.File("run.txt");
    std::vector<Engine::InputEvent> seen;
    {
        Engine::Runtime rt;
        auto& input = rt.AddSystem<Engine::InputSystem>(Engine::InputSystem::Options{false});
        InputRecorder recorder(path, {7, 3, 1080, 1920}, input);
        rt.Step();
        // One frame has run, so the press belongs to frame 2. Two more frames bring the count to
        // 3, which puts the release in frame 4, and the last three end the recording at 6.
        input.Inject(Engine::InputEvent::PointerDown({100, 200}));
        rt.RunFrames(2);
        input.Inject(Engine::InputEvent::PointerUp({100, 200}));
        rt.RunFrames(3);
        recorder.Finish(Engine::Time::frameCount());
    }
    std::string error;
    auto replay = InputReplay::Load(path, &error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->header().seed, 7u);
    EXPECT_EQ(replay->header().level, 3);
    EXPECT_EQ(replay->lastFrame(), 6);

    Engine::Runtime rt;
    auto& input = rt.AddSystem<Engine::InputSystem>(Engine::InputSystem::Options{false});
    std::vector<int> downFrames, upFrames;
    for (int f = 1; f <= replay->lastFrame(); ++f) {
        // Events go in before the step because injected input takes effect at the next input
        // phase; injected after it, they would show one frame late.
        replay->InjectFrame(f, input);
        rt.Step();
        if (Engine::Input::GetMouseButtonDown(0)) downFrames.push_back(f);
        if (Engine::Input::GetMouseButtonUp(0)) upFrames.push_back(f);
    }
    EXPECT_EQ(downFrames, std::vector<int>{2});
    EXPECT_EQ(upFrames, std::vector<int>{4});
}

TEST(InputRecordingTest, BadFilesAreRefusedWithTheReason) {
    TestSupport::TempDir dir;
    struct Case {
        const char* name;
        std::string content;
        const char* reason;
    } cases[] = {
        {"empty", "", "empty file"},
        {"other game", "something else\n", "not a recording of this game"},
        {"other version", "mintfall-replay 1 0.0.1\nseed 1\nlevel 1\nsize 1x1\nend 0\n", "another version"},
        {"cut short", Header() + "2 down 0 1 1\n", "cut short"},
        {"garbage event", Header() + "2 explode\nend 3\n", "not an input event"},
        {"frames backwards", Header() + "5 down 0 1 1\n2 up 0 1 1\nend 6\n", "out of order"},
        {"bad size", FirstLine().append("seed 1\nlevel 1\nsize big\nend 0\n"), "size"},
    };
    for (auto& c : cases) {
        std::string path = dir.File(std::string(c.name) + ".txt");
        ASSERT_TRUE(Engine::Files::WriteTextAtomic(path, c.content));
        std::string error;
        EXPECT_FALSE(InputReplay::Load(path, &error)) << c.name;
        // The reason is matched as a part of the error, so the wording around it may change.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    EXPECT_FALSE(InputReplay::Load(dir.File("missing.txt"), &error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

}  // namespace
