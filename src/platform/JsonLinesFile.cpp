#include "platform/JsonLinesFile.h"

#include "engine/Files.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>

namespace Platform {

void JsonLinesFile::Append(nlohmann::json line) {
    if (!enabled_) return;
    line["time_ms"] =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // Replacement of invalid UTF-8 keeps one odd unit name or placement from
    // throwing out of a notification handler.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const std::string path = Path();
    FILE* f = std::fopen(path.c_str(), "ab");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (f) ok = std::fclose(f) == 0 && ok;
    if (!ok && !warned_) {
        warned_ = true;
        Engine::Log::Warningf("Events cannot be written to {}", path);
    }
}

std::string JsonLinesFile::Path() const {
    return Engine::Files::Join(Engine::Paths::PersistentDataDirectory(), fileName_);
}

}  // namespace Platform
