/*
 * Sends log lines to the live captures and to a coloured stderr logger. Write is the common path:
 * it copies the line into each registered LogCapture first, then prints it if the console is on.
 * Captures register themselves on construction and leave on destruction.
 */
#include "engine/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>

namespace Engine {
namespace {

struct LogState {
    std::shared_ptr<spdlog::logger> logger;
    // Not owned; the LogCapture destructor takes its pointer out before it dangles.
    std::vector<LogCapture*> captures;
    bool consoleEnabled = true;
    LogState() {
        // spdlog registers the name globally and throws on a second logger of that name, so this
        // must run once.
        logger = spdlog::stderr_color_mt("mintfall");
        logger->set_pattern("[%L] %v");
        logger->set_level(spdlog::level::info);
    }
};

LogState& State() {
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return spdlog::level::debug;
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    for (auto* c : s.captures) c->lines_.push_back({level, std::string(text)});
    // Passed as an argument, not as the format, so braces in the text print as they are.
    if (s.consoleEnabled) s.logger->log(ToSpd(level), "{}", text);
}

void Log::SetConsoleLevel(LogLevel level) { State().logger->set_level(ToSpd(level)); }
void Log::SetConsoleEnabled(bool enabled) { State().consoleEnabled = enabled; }

LogCapture::LogCapture() { State().captures.push_back(this); }
LogCapture::~LogCapture() {
    auto& c = State().captures;
    // Removes by address, so captures may end in any order.
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.level == level && l.text == text; });
}

int LogCapture::Count(std::string_view text) const {
    // Compares whole lines: "save" does not match "save failed".
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

std::vector<std::string> LogCapture::Texts() const {
    std::vector<std::string> out;
    for (auto& l : lines_) out.push_back(l.text);
    return out;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::vector<std::string> out;
    for (auto& l : lines_)
        if (l.level == level) out.push_back(l.text);
    return out;
}

}  // namespace Engine
