#pragma once
#include <cstdint>

namespace Mintfall {

/// Walks the set bits of a mask from the lowest up:
///   for (BitIterator it(mask); it.MoveNext();) use(it.Current());
/// or as a range: for (int bit : BitIterator(mask)). A signed 32-bit mask is
/// widened with its sign, so -1 yields 0 ... 63. Layer masks are uint32.
class BitIterator {
public:
    explicit BitIterator(int32_t mask) : m_Mask(static_cast<uint64_t>(static_cast<int64_t>(mask))) {}
    explicit BitIterator(uint32_t mask) : m_Mask(mask) {}
    explicit BitIterator(int64_t mask) : m_Mask(static_cast<uint64_t>(mask)) {}
    explicit BitIterator(uint64_t mask) : m_Mask(mask) {}

    /// Steps to the next set bit; false when none is left.
    bool MoveNext();
    /// Position of the bit the last successful MoveNext found (-1 before the first).
    int Current() const { return m_Index; }

    // Range-for support: the iterator is its own cursor.
    struct Sentinel {};
    class Cursor;
    Cursor begin() const;
    Sentinel end() const { return {}; }

private:
    uint64_t m_Mask;   // bits not yet visited
    int m_Index = -1;  // the current bit
};

class BitIterator::Cursor {
public:
    explicit Cursor(BitIterator it) : it_(it) { valid_ = it_.MoveNext(); }
    int operator*() const { return it_.Current(); }
    Cursor& operator++() {
        valid_ = it_.MoveNext();
        return *this;
    }
    bool operator!=(Sentinel) const { return valid_; }

private:
    BitIterator it_;
    bool valid_ = false;
};

inline BitIterator::Cursor BitIterator::begin() const { return Cursor(*this); }

}  // namespace Mintfall
