/*
 * Writes a run's input to a text file and reads such a file back for replay. The recorder writes
 * the header when it is built, then appends a line whenever the input system reports an event,
 * until Finish adds the closing line and commits the file. Load checks the header, every event
 * line and the closing line before it returns a replay. The caller then hands the events over
 * frame by frame with InjectFrame, which moves a cursor forward through the list.
 */
#include "engine/InputRecording.h"

#include "engine/Files.h"
#include "engine/InputSystem.h"
#include "engine/Log.h"

#include <charconv>
#include <sstream>

namespace Engine {
namespace {
constexpr const char* Magic = "mintfall-replay";
constexpr int FormatVersion = 1;

// The whole text must be the number: an empty string, trailing characters or an overflow all fail.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}
}  // namespace

InputRecorder::InputRecorder(const std::string& path, const RecordingHeader& header, Engine::InputSystem& input)
    : out_(Engine::OutputFile::Open(path, &error_)) {
    if (!out_) return;
    std::ostringstream head;
    // Keeps the numbers free of digit grouping: under some global locales a seed of 1234567 would
    // come out as "1,234,567" and fail to parse.
    head.imbue(std::locale::classic());
    head << Magic << ' ' << FormatVersion << ' ' << MINTFALL_VERSION << '\n'
         << "seed " << header.seed << '\n'
         << "level " << header.level << '\n'
         << "size " << header.width << 'x' << header.height << '\n';
    // Left out for a negative stock; Load then keeps the header's default of -1.
    if (header.boosterStock >= 0) head << "boosters " << header.boosterStock << '\n';
    Write(head.str());
    // Every line goes out as it comes: a crash must not lose the input that led to it.
    subscription_ = Engine::Subscribe(input.onEventReceived, [this](const Engine::InputEvent& e) {
        if (!finished_) Write(e.ToText() + "\n");
    });
}

// Writes no closing line, so a recording dropped before Finish lacks what Load requires.
InputRecorder::~InputRecorder() = default;

void InputRecorder::Write(const std::string& text) {
    // The first error is kept, since later failures often only follow from it.
    if (out_ && !out_->Write(text) && error_.empty()) error_ = "the recording could not be written";
}

bool InputRecorder::Finish(int lastFrame) {
    // A repeated call writes nothing and reports the earlier outcome again.
    if (finished_ || !out_) return out_ != nullptr && error_.empty();
    finished_ = true;
    subscription_.Reset();
    Write("end " + std::to_string(lastFrame) + "\n");
    std::string reason;
    if (!out_->Commit(&reason)) error_ = reason;
    // An earlier failed write still counts here, even when the commit itself succeeds.
    return error_.empty();
}

std::optional<InputReplay> InputReplay::Load(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<InputReplay> {
        if (error) *error = "replay " + path + ": " + why;
        return std::nullopt;
    };
    auto text = Engine::Files::ReadText(path);
    if (!text) return fail("cannot be read");
    std::istringstream in(*text);
    in.imbue(std::locale::classic());
    std::string line;
    InputReplay r;
    int lineNo = 0;
    auto next = [&]() -> bool {
        if (!std::getline(in, line)) return false;
        ++lineNo;
        // Accepts files whose line ends were turned into CR LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    };
    if (!next()) return fail("empty file");
    {
        std::istringstream h(line);
        std::string magic, version;
        int format = 0;
        h >> magic >> format >> version;
        if (magic != Magic) return fail("not a recording of this game");
        // The game version must match too, not just the format: the same input need not give the
        // same run in another build.
        if (format != FormatVersion || version != MINTFALL_VERSION)
            return fail("recorded by another version (" + std::to_string(format) + " " + version + ", this is " +
                        std::to_string(FormatVersion) + " " + MINTFALL_VERSION + ")");
    }
    auto field = [&](const std::string& name, std::string& value) -> bool {
        // rfind with position 0 matches only at the start of the line. For "seed 42" the value is
        // "42".
        if (!next() || line.rfind(name + " ", 0) != 0) return false;
        value = line.substr(name.size() + 1);
        return true;
    };
    std::string v;
    if (!field("seed", v) || !ParseNumber(v, r.header_.seed)) return fail("line 2: expected \"seed <n>\"");
    if (!field("level", v) || !ParseNumber(v, r.header_.level)) return fail("line 3: expected \"level <n>\"");
    if (!field("size", v)) return fail("line 4: expected \"size <w>x<h>\"");
    {
        // "1080x1920" splits into 1080 and 1920; both sides must be whole numbers.
        auto x = v.find('x');
        if (x == std::string::npos || !ParseNumber(std::string_view(v).substr(0, x), r.header_.width) ||
            !ParseNumber(std::string_view(v).substr(x + 1), r.header_.height))
            return fail("line 4: expected \"size <w>x<h>\"");
    }
    bool ended = false;
    int lastEventFrame = 0;
    while (next()) {
        if (line.empty()) continue;
        // Optional, and accepted only directly after the size line. Anywhere else it falls through
        // to FromText, which refuses it.
        if (lineNo == 5 && line.rfind("boosters ", 0) == 0) {
            if (!ParseNumber(std::string_view(line).substr(9), r.header_.boosterStock) || r.header_.boosterStock < 0)
                return fail("line 5: expected \"boosters <n>\"");
            continue;
        }
        if (line.rfind("end ", 0) == 0) {
            // The run may end in the frame of its last event but not before it: after an event in
            // frame 41, "end 40" is refused.
            if (!ParseNumber(std::string_view(line).substr(4), r.lastFrame_) || r.lastFrame_ < lastEventFrame)
                return fail("line " + std::to_string(lineNo) + ": bad closing line");
            ended = true;
            break;
        }
        auto e = Engine::InputEvent::FromText(line);
        if (!e) return fail("line " + std::to_string(lineNo) + ": not an input event: " + line);
        // InjectFrame stops at the first event of a later frame, so an event out of order would be
        // injected late. Equal frames are fine, and negative ones fail because the count starts at
        // 0.
        if (e->frame < lastEventFrame) return fail("line " + std::to_string(lineNo) + ": frames out of order");
        lastEventFrame = e->frame;
        r.events_.push_back(*e);
    }
    if (!ended) return fail("cut short (no closing line); the recorded run did not end normally");
    return r;
}

// Each event is handed over once. Using <= lets a skipped frame catch up: a call for 10 after one
// for 7 injects the events of 8, 9 and 10 together.
void InputReplay::InjectFrame(int frame, Engine::InputSystem& input) {
    while (next_ < events_.size() && events_[next_].frame <= frame) input.Inject(events_[next_++]);
}

}  // namespace Engine
