/*
 * Builds a new colour from the given components, falling back to the input's own wherever an
 * optional is empty.
 */
#include "util/ColorExtention.h"

namespace Mintfall {

Engine::Color ColorExtention::With(Engine::Color color, std::optional<float> r, std::optional<float> g,
                                   std::optional<float> b, std::optional<float> a) {
    // An explicit 0 counts as given, so a = 0 clears the alpha instead of keeping it.
    return {r.value_or(color.r), g.value_or(color.g), b.value_or(color.b), a.value_or(color.a)};
}

Engine::Color32 ColorExtention::With(Engine::Color32 color, std::optional<uint8_t> r, std::optional<uint8_t> g,
                                     std::optional<uint8_t> b, std::optional<uint8_t> a) {
    return {r.value_or(color.r), g.value_or(color.g), b.value_or(color.b), a.value_or(color.a)};
}

}  // namespace Mintfall
