/*
 * Turns input events into single text lines and back, so that a session can be stored and
 * replayed. ToText picks the fields by event type, and FromText splits a line into words, finds
 * the type by name and then demands exactly the fields that type has. Both directions share the
 * two name tables here, so a changed name makes lines written earlier unreadable.
 */
#include "engine/InputEvent.h"

#include <spdlog/fmt/fmt.h>

#include <array>
#include <charconv>
#include <vector>

namespace Engine {

namespace {

// Indexed by the numeric value of Key, so the order must follow the enum exactly. The array takes
// its size from Key::Count: a missing name still compiles and leaves an empty string at the end,
// shifting every key after the gap.
constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kKeyNames = {
    "none", "escape", "return", "space", "tab", "backspace", "left", "right", "up", "down",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u",
    "v", "w", "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
};

struct TypeName {
    InputEventType type;
    std::string_view name;
};
// Searched by type when writing and by name when reading. A new event type needs an entry here as
// well as a case in both switches below.
constexpr TypeName kTypeNames[] = {
    {InputEventType::PointerDown, "down"},      {InputEventType::PointerUp, "up"},
    {InputEventType::PointerMove, "move"},      {InputEventType::TouchDown, "touchdown"},
    {InputEventType::TouchMove, "touchmove"},   {InputEventType::TouchUp, "touchup"},
    {InputEventType::KeyDown, "keydown"},       {InputEventType::KeyUp, "keyup"},
    {InputEventType::Focus, "focus"},           {InputEventType::Quit, "quit"},
};

// The words are views into `s`, so they are valid only while the caller's text lives. " 12
// quit\r" gives "12" and "quit".
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r' && s[j] != '\n') ++j;
        // After trailing blanks j equals i at the end of the text, and no empty word is added.
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// Succeeds only when the number uses up the whole word: "12x" stops at the x and fails, as does a
// value too large for T.
template <class T>
bool Parse(std::string_view w, T& out) {
    auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    return ec == std::errc() && p == w.data() + w.size();
}

}  // namespace

std::string_view KeyName(Key key) {
    auto i = static_cast<size_t>(key);
    return i < kKeyNames.size() ? kKeyNames[i] : "none";
}

std::optional<Key> KeyFromName(std::string_view name) {
    // The index found is the key's value. "none" is found too and gives Key::None, not nullopt, so
    // callers that need a real key must check for it.
    for (size_t i = 0; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

std::string InputEvent::ToText() const {
    std::string_view typeName;
    for (auto& t : kTypeNames)
        if (t.type == type) typeName = t.name;
    switch (type) {
        case InputEventType::PointerDown:
        case InputEventType::PointerUp:
            // With no precision given, fmt writes the shortest digits that read back as the same
            // float.
            return fmt::format("{} {} {} {} {}", frame, typeName, button, position.x, position.y);
        case InputEventType::PointerMove:
            return fmt::format("{} {} {} {}", frame, typeName, position.x, position.y);
        case InputEventType::TouchDown:
        case InputEventType::TouchMove:
        case InputEventType::TouchUp:
            return fmt::format("{} {} {} {} {}", frame, typeName, finger, position.x, position.y);
        case InputEventType::KeyDown:
        case InputEventType::KeyUp:
            return fmt::format("{} {} {}", frame, typeName, KeyName(key));
        case InputEventType::Focus:
            return fmt::format("{} {} {}", frame, typeName, hasFocus ? 1 : 0);
        case InputEventType::Quit:
            return fmt::format("{} {}", frame, typeName);
    }
    return {};
}

std::optional<InputEvent> InputEvent::FromText(std::string_view line) {
    auto w = Words(line);
    if (w.size() < 2) return std::nullopt;
    InputEvent e;
    if (!Parse(w[0], e.frame)) return std::nullopt;
    bool known = false;
    for (auto& t : kTypeNames)
        if (t.name == w[1]) e.type = t.type, known = true;
    if (!known) return std::nullopt;
    // Reads x and y from word `at` and requires them to be the last two. For "12 down 0 120.5
    // 300", point(3) needs exactly five words, so a missing or extra one is refused.
    auto point = [&](size_t at) {
        return w.size() == at + 2 && Parse(w[at], e.position.x) && Parse(w[at + 1], e.position.y);
    };
    switch (e.type) {
        case InputEventType::PointerDown:
        case InputEventType::PointerUp:
            // The size test protects w[2]; point(3) then checks the full length before it reads
            // further.
            if (w.size() < 3 || !Parse(w[2], e.button) || !point(3)) return std::nullopt;
            break;
        case InputEventType::PointerMove:
            if (!point(2)) return std::nullopt;
            break;
        case InputEventType::TouchDown:
        case InputEventType::TouchMove:
        case InputEventType::TouchUp:
            if (w.size() < 3 || !Parse(w[2], e.finger) || !point(3)) return std::nullopt;
            break;
        case InputEventType::KeyDown:
        case InputEventType::KeyUp: {
            if (w.size() != 3) return std::nullopt;
            auto k = KeyFromName(w[2]);
            if (!k || *k == Key::None) return std::nullopt;
            e.key = *k;
            break;
        }
        case InputEventType::Focus: {
            int f = 0;
            // Only 0 and 1 are accepted, the two values ToText writes.
            if (w.size() != 3 || !Parse(w[2], f) || (f != 0 && f != 1)) return std::nullopt;
            e.hasFocus = f == 1;
            break;
        }
        case InputEventType::Quit:
            if (w.size() != 2) return std::nullopt;
            break;
    }
    return e;
}

}  // namespace Engine
