/*
 * Joins a fault's non-empty parts into one line of text; the message is appended even when empty.
 */
#include "core/LevelFault.h"

namespace Mintfall {

std::string LevelFault::Describe(std::string_view file) const {
    std::string s;
    if (!file.empty()) s.append(file).append(": ");
    if (!field.empty()) s.append(field).append(": ");
    s += message;
    if (!detail.empty()) s.append(" (").append(detail).append(")");
    return s;
}

}  // namespace Mintfall
