#include "engine/StateDump.h"

#include <nlohmann/json.hpp>

#include <map>

namespace Engine {
namespace {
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

}  // namespace Engine
