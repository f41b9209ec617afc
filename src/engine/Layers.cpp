/*
 * Keeps one process-wide table of 32 layer names, where the slot index is the layer number and an
 * empty string marks an unnamed slot. Lookups scan that table, and masks are built from the
 * indices found.
 */
#include "engine/Layers.h"

#include "engine/ProcessState.h"

#include <nlohmann/json.hpp>


namespace Engine {

std::array<std::string, 32>& LayerMask::Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

int LayerMask::NameToLayer(const std::string& name) {
    // Without this, an empty name would match the first unnamed slot.
    if (name.empty()) return -1;
    auto& n = Names();
    for (int i = 0; i < 32; ++i)
        if (n[i] == name) return i;
    return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
    // Gives the returned reference something lasting to refer to when the index is out of range.
    static const std::string empty;
    return layer >= 0 && layer < 32 ? Names()[layer] : empty;
}

void LayerMask::SetLayerName(int layer, const std::string& name) {
    if (layer >= 0 && layer < 32) Names()[layer] = name;
}

uint32_t LayerMask::GetMask(std::initializer_list<const char*> names) {
    uint32_t m = 0;
    // An unknown name gives -1, which Bit turns into 0. With the built-in names, "Default" and
    // "UI" give 1 | 32 = 33.
    for (const char* s : names) m |= Bit(NameToLayer(s));
    return m;
}

// Repeats the list in Names(), so change both together.
void LayerMask::Reset() {
    auto& n = Names();
    for (auto& s : n) s.clear();
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
}

namespace {
const ProcessState::Registration layersRegistration{"LayerMask", ProcessState::Stage::Engine, &LayerMask::Reset,
                                              [] {
                                                  nlohmann::json names = nlohmann::json::array();
                                                  for (int i = 0; i < 32; ++i) names.push_back(LayerMask::LayerToName(i));
                                                  return names;
                                              }};
}  // namespace

}  // namespace Engine
