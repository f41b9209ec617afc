/*
 * Keeps a process-wide list of named state pieces, each with a reset and a describe function.
 * Registration objects fill the list; Reset and Names both walk a copy sorted by stage and name,
 * so the order reported is the order used. Dump reads the list unsorted, because its result is
 * keyed by name.
 */
#include "engine/ProcessState.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cassert>
#include <cstring>

namespace Engine {
namespace {
struct Piece {
    // Kept as a bare pointer, so the string must outlive the list, as a literal does.
    const char* name;
    ProcessState::Stage stage;
    ProcessState::ResetFunction reset;
    ProcessState::DescribeFunction describe;
};
// Function-local: registrations run during static initialisation, in any order.
std::vector<Piece>& Pieces() {
    static std::vector<Piece> list;
    return list;
}
// Static initialisation leaves the order to the linker; a reset must not.
std::vector<Piece> InOrder() {
    std::vector<Piece> list = Pieces();
    std::sort(list.begin(), list.end(), [](const Piece& a, const Piece& b) {
        if (a.stage != b.stage) return a.stage < b.stage;
        return std::strcmp(a.name, b.name) < 0;
    });
    return list;
}
}  // namespace

ProcessState::Registration::Registration(const char* name, Stage stage, ResetFunction reset, DescribeFunction describe) {
    // Dump uses names as keys, so a second piece with the same name would overwrite the first
    // one's description.
    assert(std::none_of(Pieces().begin(), Pieces().end(), [name](const Piece& p) { return !std::strcmp(p.name, name); }));
    Pieces().push_back({name, stage, reset, describe});
}

void ProcessState::Reset() {
    for (const Piece& p : InOrder()) p.reset();
}

nlohmann::json ProcessState::Dump() {
    nlohmann::json out = nlohmann::json::object();
    for (const Piece& p : Pieces()) out[p.name] = p.describe();
    return out;
}

std::vector<std::string> ProcessState::Names() {
    std::vector<std::string> names;
    for (const Piece& p : InOrder()) names.emplace_back(p.name);
    return names;
}

}  // namespace Engine
