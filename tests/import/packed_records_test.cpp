// The packed record store: what goes in comes out, byte for byte, into a
// zero-filled block, whatever the records' lengths and zeros.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "import/packed_records.h"

namespace qm::test {
namespace {

// Adds each record (padded with zeros to a multiple of eight, as the store
// reads) and checks the unpacked text against the records back to back.
void expectRoundTrip(const std::vector<std::vector<std::uint8_t>>& records) {
    PackedRecords store;
    std::vector<std::uint8_t> expected;
    for (const auto& r : records) {
        std::vector<std::uint8_t> padded(r);
        padded.resize((r.size() + 7) / 8 * 8 + 8, 0);
        store.add(padded.data(), r.size());
        expected.insert(expected.end(), r.begin(), r.end());
    }
    ASSERT_EQ(store.bytes(), expected.size());
    // One guard byte behind the end: unpacking must not write past it.
    std::vector<std::uint8_t> out(expected.size(), 0);
    out.push_back(0xA5);
    store.unpackInto(out.data());
    EXPECT_EQ(out[expected.size()], 0xA5);
    out.resize(expected.size());
    EXPECT_TRUE(out == expected);
}

TEST(PackedRecords, LengthsAroundTheHeadAndWordEdges) {
    std::vector<std::vector<std::uint8_t>> records;
    const std::size_t head = 8 * PackedRecords::HEAD_WORDS;
    for (std::size_t n : {std::size_t(1), std::size_t(7), std::size_t(8), std::size_t(9), head - 9, head - 1, head,
                          head + 1, head + 7, head + 8, head + 9, 2 * head + 3}) {
        // Every byte set, then only the last byte set, then a record whose
        // only non-zero byte is its first.
        records.emplace_back(n, std::uint8_t(0x11));
        std::vector<std::uint8_t> last(n, 0);
        last.back() = 0xFF;
        records.push_back(last);
        std::vector<std::uint8_t> first(n, 0);
        first.front() = 0x80;
        records.push_back(first);
    }
    // Last, a short record whose last word is partial and in the head.
    records.emplace_back(13, std::uint8_t(0x22));
    expectRoundTrip(records);
}

TEST(PackedRecords, ManyChunksAndARecordLargerThanAChunk) {
    std::mt19937 rng(2024);
    std::vector<std::vector<std::uint8_t>> records;
    // Mostly zeros, like a record's fixed part, with a varied tail.
    for (int i = 0; i < 5000; ++i) {
        std::vector<std::uint8_t> r(274 + rng() % 300, 0);
        for (std::size_t b = 0; b < r.size(); ++b)
            if (rng() % 5 == 0 || b >= 274) r[b] = std::uint8_t(rng());
        records.push_back(r);
    }
    std::vector<std::uint8_t> big(8 * PackedRecords::CHUNK_WORDS * 3 + 5);
    for (auto& b : big) b = std::uint8_t(rng() % 3);  // zeros and non-zeros mixed
    records.insert(records.begin() + 2500, big);
    expectRoundTrip(records);
}

}  // namespace
}  // namespace qm::test
