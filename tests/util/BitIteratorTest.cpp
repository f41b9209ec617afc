/*
 * Checks an iterator that walks the set bits of an integer from low to high and yields their
 * indices, both through MoveNext and Current and through a range-for. Steps drains an iterator
 * into a vector, which most value checks compare with a literal list or with Range.
 */
#include "util/BitIterator.h"
#include "util/BitIteratorExtension.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

using Mintfall::BitIterator;
using Mintfall::BitIteratorExtension;

namespace {

std::vector<int> Steps(BitIterator it) {
    std::vector<int> out;
    while (it.MoveNext()) out.push_back(it.Current());
    return out;
}

// The end is excluded: Range(0, 32) holds 0 to 31. The value of to must not be below from, or the
// cast would ask for a huge vector.
std::vector<int> Range(int from, int to) {
    std::vector<int> v(static_cast<size_t>(to - from));
    std::iota(v.begin(), v.end(), from);
    return v;
}

TEST(BitIteratorTest, YieldsSetBitsLowestFirst) {
    // 82 is 64 + 16 + 2, so bits 6, 4 and 1 are set.
    EXPECT_EQ(Steps(BitIterator(82)), (std::vector<int>{1, 4, 6}));
    EXPECT_EQ(Steps(BitIterator(0)), std::vector<int>{});
    // A negative int32 is widened with its sign: the upper half is set too.
    EXPECT_EQ(Steps(BitIterator(int32_t{-1})), Range(0, 64));
    // An unsigned value is widened with zeros, so the walk ends at bit 31.
    EXPECT_EQ(Steps(BitIterator(uint32_t{0xFFFFFFFFu})), Range(0, 32));
    EXPECT_EQ(Steps(BitIterator(uint64_t{1} << 63)), std::vector<int>{63});
    EXPECT_EQ(Steps(BitIterator(int64_t{-1})), Range(0, 64));
}

TEST(BitIteratorTest, StartsBeforeTheFirstBitAndStaysDoneAfterTheLast) {
    BitIterator it(uint32_t{0b1001});
    EXPECT_EQ(it.Current(), -1);
    ASSERT_TRUE(it.MoveNext());
    EXPECT_EQ(it.Current(), 0);
    ASSERT_TRUE(it.MoveNext());
    EXPECT_EQ(it.Current(), 3);
    EXPECT_FALSE(it.MoveNext());
    // Asked twice, because a finished iterator must not start over.
    EXPECT_FALSE(it.MoveNext());
}

TEST(BitIteratorTest, RangeForOverALayerMask) {
    std::vector<int> layers;
    for (int layer : BitIteratorExtension::IterateBitIndices(uint32_t{(1u << 5) | (1u << 12) | (1u << 31)}))
        layers.push_back(layer);
    EXPECT_EQ(layers, (std::vector<int>{5, 12, 31}));
    layers.clear();
    for (int layer : BitIteratorExtension::IterateBitIndices(int32_t{0})) layers.push_back(layer);
    EXPECT_TRUE(layers.empty());
}

}  // namespace
