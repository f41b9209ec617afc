/*
 * Turns authored names into enum values by comparing them with what ToString gives, so the
 * spellings are kept in one place.
 */
#include "boosters/BoosterEnums.h"

namespace Mintfall {

namespace {

// Tries the values 0 to Count - 1, so members must be numbered without gaps and Count must grow
// with the enum. Case matters.
template <class E, int Count>
std::optional<E> Parse(std::string_view name) {
    for (int v = 0; v < Count; ++v)
        if (ToString(static_cast<E>(v)) == name) return static_cast<E>(v);
    return std::nullopt;
}

}  // namespace

std::optional<BoosterType> ParseBoosterType(std::string_view name) { return Parse<BoosterType, 4>(name); }

std::optional<BoosterOnActivateAction> ParseBoosterOnActivateAction(std::string_view name) {
    return Parse<BoosterOnActivateAction, 4>(name);
}

std::optional<BoosterOnEmptyAction> ParseBoosterOnEmptyAction(std::string_view name) {
    return Parse<BoosterOnEmptyAction, 3>(name);
}

}  // namespace Mintfall
