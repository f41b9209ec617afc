#pragma once
#include "util/BitIterator.h"

#include <cstdint>

namespace Mintfall {

/// Iterators over the set bits of the masks the game passes around.
class BitIteratorExtension {
public:
    static BitIterator IterateBitIndices(int32_t mask) { return BitIterator(mask); }
    /// A layer mask (one bit per layer, 0..31).
    static BitIterator IterateBitIndices(uint32_t layerMask) { return BitIterator(layerMask); }
};

}  // namespace Mintfall
