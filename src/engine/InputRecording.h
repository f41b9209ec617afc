#pragma once
#include "engine/Event.h"
#include "engine/Files.h"
#include "engine/InputEvent.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class InputSystem;

/// What a recording needs to reproduce a run besides its input.
struct RecordingHeader {
    uint64_t seed = 0;
    int64_t level = 0;
    int width = 0;
    int height = 0;
    /// Every booster kind's stock at the start; negative when the run kept the saved stocks.
    int boosterStock = -1;
};

/// Writes every input the game receives, with its frame, to a text file:
///
///     mintfall-replay 1 <game version>
///     seed <n>
///     level <n>
///     size <w>x<h>
///     boosters <n>               (only when the run started with a given stock)
///     <frame> <event> ...        one line per input event
///     end <last frame>
///
/// The closing line tells a complete recording from one cut short.
class InputRecorder {
public:
    /// Opens the output (see Files::WriteOutput); ok() tells whether it did.
    InputRecorder(const std::string& path, const RecordingHeader& header, Engine::InputSystem& input);
    ~InputRecorder();
    bool ok() const { return out_ != nullptr; }
    /// Why the recording cannot be or was not written; empty while all is well.
    const std::string& error() const { return error_; }
    /// Writes the closing line and puts the file in place; later events are
    /// not recorded. False when the recording could not be written whole.
    bool Finish(int lastFrame);

private:
    void Write(const std::string& text);
    std::string error_;  // before out_, which reports into it as it opens
    std::unique_ptr<Engine::OutputFile> out_;
    Engine::Subscription subscription_;
    bool finished_ = false;
};

/// A recording read back, checked whole before anything is played.
class InputReplay {
public:
    /// Nothing, with the reason in `error`, for a file that is missing,
    /// malformed, cut short or written by another version of the game.
    static std::optional<InputReplay> Load(const std::string& path, std::string* error);

    const RecordingHeader& header() const { return header_; }
    int lastFrame() const { return lastFrame_; }
    /// Queues the events received in `frame`; call before that frame runs.
    void InjectFrame(int frame, Engine::InputSystem& input);
    bool Finished(int frame) const { return frame >= lastFrame_; }

private:
    RecordingHeader header_;
    std::vector<Engine::InputEvent> events_;
    size_t next_ = 0;
    int lastFrame_ = 0;
};

}  // namespace Engine
