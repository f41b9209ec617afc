/*
 * Keeps the game's layer names in one table, which Register writes into the engine and NameOf
 * searches; a new slot needs a row here.
 */
#include "core/Layers.h"

#include "engine/Layers.h"
#include "engine/Log.h"

#include <utility>

namespace Mintfall {

namespace {
constexpr std::pair<int, const char*> kLayers[] = {
    {Layers::Default, "Default"},     {Layers::UI, "UI"},
    {Layers::Collect, "Collect"},     {Layers::Destructible, "Destructible"},
    {Layers::Jail, "JailInside"},     {Layers::JailCoin, "JailCoin"},
    {Layers::BoosterUI, "BoosterUI"}, {Layers::Highlight, "Highlight"},
    {Layers::Stack, "Stack"},
};
}  // namespace

void Layers::Register() {
    for (const auto& [layer, name] : kLayers) {
        const std::string& current = Engine::LayerMask::LayerToName(layer);
        // Names already in place are skipped, so a repeated call changes nothing and logs nothing.
        if (current == name) continue;
        if (!current.empty())
            Engine::Log::Warningf("Layer {} was named \"{}\"; renamed to \"{}\"", layer, current, name);
        Engine::LayerMask::SetLayerName(layer, name);
    }
}

const char* Layers::NameOf(int layer) {
    for (const auto& [l, name] : kLayers)
        if (l == layer) return name;
    // Empty rather than null for a slot outside the table.
    return "";
}

}  // namespace Mintfall
