#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace Engine {

/// The 32 named layers shared by rendering, physics and picking.
class LayerMask {
public:
    /// Index of a named layer, or -1 when no layer has that name.
    static int NameToLayer(const std::string& name);
    static const std::string& LayerToName(int layer);
    /// Names a layer slot; the game names its own layers at start-up.
    static void SetLayerName(int layer, const std::string& name);
    /// Bit mask of the named layers; unknown names are ignored.
    static uint32_t GetMask(std::initializer_list<const char*> names);
    static constexpr uint32_t Bit(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }
    static constexpr uint32_t Everything = 0xFFFFFFFFu;
    /// Back to the engine's built-in names only.
    static void Reset();

private:
    static std::array<std::string, 32>& Names();
};

}  // namespace Engine
