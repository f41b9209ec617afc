/*
 * Offers the same by-value replacement for float and for byte colours, where a component left at
 * nullopt keeps its current value.
 */
#pragma once
#include <cstdint>
#include <optional>

#include "engine/Math.h"

namespace Mintfall {

/// Copies of a colour with some components replaced.
class ColorExtention {
public:
    // Components are positional, so changing alpha alone takes With(color, std::nullopt,
    // std::nullopt, std::nullopt, 0.5f).
    static Engine::Color With(Engine::Color color, std::optional<float> r = std::nullopt,
                              std::optional<float> g = std::nullopt, std::optional<float> b = std::nullopt,
                              std::optional<float> a = std::nullopt);
    static Engine::Color32 With(Engine::Color32 color, std::optional<uint8_t> r = std::nullopt,
                                std::optional<uint8_t> g = std::nullopt, std::optional<uint8_t> b = std::nullopt,
                                std::optional<uint8_t> a = std::nullopt);
};

}  // namespace Mintfall
