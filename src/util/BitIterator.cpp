#include "util/BitIterator.h"

#include <bit>

namespace Mintfall {

bool BitIterator::MoveNext() {
    if (m_Mask == 0) return false;
    // Shift out everything up to and including the lowest set bit at once.
    const int step = std::countr_zero(m_Mask) + 1;
    m_Mask = step >= 64 ? 0 : m_Mask >> step;
    m_Index += step;
    return m_Index < 64;
}

}  // namespace Mintfall
