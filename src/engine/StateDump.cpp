/*
 * Keeps named writers in one process-wide map, runs them all on a shared JSON object, and
 * registers its clearing and a list of its section names with ProcessState.
 */
#include "engine/StateDump.h"

#include "engine/ProcessState.h"

#include <nlohmann/json.hpp>

#include <map>

namespace Engine {
namespace {
// Built on first use, so a call during another file's static initialisation still finds a ready
// map.
std::map<std::string, StateDump::Writer>& Sections() {
    static std::map<std::string, StateDump::Writer> s;
    return s;
}
}  // namespace

void StateDump::AddSection(std::string name, Writer writer) { Sections()[std::move(name)] = std::move(writer); }

void StateDump::WriteSections(nlohmann::json& out) {
    for (auto& [name, writer] : Sections()) writer(out);
}

void StateDump::Clear() { Sections().clear(); }

namespace {
const ProcessState::Registration stateDumpRegistration{"StateDump", ProcessState::Stage::Engine, &StateDump::Clear, [] {
    nlohmann::json names = nlohmann::json::array();
    for (const auto& entry : Sections()) names.push_back(entry.first);
    return nlohmann::json{{"sections", names}};
}};
}  // namespace

}  // namespace Engine
