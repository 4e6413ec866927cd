// The word-at-a-time helpers and the open-addressing index of src/base,
// against byte-by-byte answers: every length around the word edges and
// every position of the byte looked for.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/open_index.h"

namespace qm {
namespace {

// A text of n bytes of c with one byte changed at 'at', inside a buffer
// with guard bytes around it, so that a scan that reads past its range or
// starts at an odd address shows.
struct Placed {
    std::string buffer;
    const char* p;
    Placed(std::size_t offset, std::size_t n, char c, std::size_t at, char other) : buffer(offset + n + 16, '\x80') {
        for (std::size_t i = 0; i < n; ++i) buffer[offset + i] = i == at ? other : c;
        p = buffer.data() + offset;
    }
};

TEST(WordScans, FirstMarkedByteIsExact) {
    // Bytes equal to c, below c and zero, wherever the first one stands, with
    // a byte just above the first one that could borrow a false mark.
    for (std::size_t at = 0; at < 8; ++at) {
        std::string bytes(8, 'x');
        bytes[at] = ';';
        if (at + 1 < 8) bytes[at + 1] = ':';  // one away from ';'
        EXPECT_EQ(firstMarked(bytesEqual(load64(bytes.data()), ';')), at);
        bytes[at] = ' ';
        EXPECT_EQ(firstMarked(bytesBelow(load64(bytes.data()), 0x21)), at);
        bytes[at] = '\0';
        bytes[at + 1 < 8 ? at + 1 : at] = at + 1 < 8 ? '\x01' : '\0';
        EXPECT_EQ(firstMarked(zeroBytes(load64(bytes.data()))), at);
        EXPECT_EQ(bytesBefore(load64(bytes.data()), at), loadShort(bytes.data(), at));
    }
    EXPECT_EQ(bytesEqual(load64("abcdefgh"), ';'), 0u);
    EXPECT_EQ(highBytes(load64("abcdefg\x7f")), 0u);
}

TEST(WordScans, HighBytesAtEveryPlace) {
    for (std::size_t offset : {0u, 3u}) {
        for (std::size_t n = 0; n <= 41; ++n) {
            const Placed none(offset, n, 'a', n, 'a');
            EXPECT_FALSE(hasHighByte(none.p, n)) << n;
            EXPECT_EQ(findHighByte(none.p, none.p + n), none.p + n) << n;
            for (std::size_t at = 0; at < n; ++at) {
                const Placed one(offset, n, 'a', at, '\xC3');
                EXPECT_TRUE(hasHighByte(one.p, n)) << n << " " << at;
                EXPECT_EQ(findHighByte(one.p, one.p + n) - one.p, std::ptrdiff_t(at)) << n << " " << at;
            }
        }
    }
}

TEST(WordScans, SameBytesAndHashAtEveryLength) {
    for (std::size_t n = 0; n <= 26; ++n) {
        const Placed a(0, n, 'q', n, 'q'), b(5, n, 'q', n, 'q');
        EXPECT_TRUE(sameBytes(a.p, b.p, n)) << n;
        EXPECT_EQ(hashBytes(a.p, n), hashBytes(b.p, n)) << n;
        for (std::size_t at = 0; at < n; ++at) {
            const Placed c(5, n, 'q', at, 'r');
            EXPECT_FALSE(sameBytes(a.p, c.p, n)) << n << " " << at;
        }
    }
    // A text and the same text with zero bytes behind it differ in length.
    EXPECT_NE(hashBytes("a\0\0", 1), hashBytes("a\0\0", 2));
}

TEST(WordScans, WidenAsciiAtEveryLength) {
    for (std::size_t n = 0; n <= 13; ++n) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i) text.push_back(char('A' + i));
        std::vector<std::uint8_t> out(2 * n + 2, 0xEE);
        widenAscii(text.data(), n, out.data());
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(out[2 * i], std::uint8_t('A' + i)) << n;
            EXPECT_EQ(out[2 * i + 1], 0) << n;
        }
        EXPECT_EQ(out[2 * n], 0xEE) << n;  // nothing written behind
    }
}

// Entries whose hashes are few and collide, through several growths: each
// is found as itself, a missing one is not, and a place for a present one
// names it.
TEST(OpenIndex, FindsEveryEntryThroughCollisionsAndGrowth) {
    std::vector<std::uint32_t> values;  // the entries, numbered by their position
    OpenIndex index;
    const auto hashOf = [](std::uint32_t v) { return v % 7 == 0 ? 0xFFFFFFFFu : v % 13; };
    for (std::uint32_t v = 0; v < 1000; ++v) {
        const std::uint32_t value = 3 * v + 1;
        const auto same = [&](std::uint32_t e) { return values[e] == value; };
        const OpenIndex::Place at = index.place(hashOf(value), same);
        ASSERT_EQ(at.entry, OpenIndex::NONE);
        values.push_back(value);
        EXPECT_EQ(index.add(at, hashOf(value)), v);
    }
    EXPECT_EQ(index.size(), 1000u);
    for (std::uint32_t v = 0; v < 1000; ++v) {
        const std::uint32_t value = 3 * v + 1;
        const auto same = [&](std::uint32_t e) { return values[e] == value; };
        EXPECT_EQ(index.find(hashOf(value), same), v);
        EXPECT_EQ(index.place(hashOf(value), same).entry, v);
        const std::uint32_t missing = 3 * v + 2;
        EXPECT_EQ(index.find(hashOf(missing), [&](std::uint32_t e) { return values[e] == missing; }), OpenIndex::NONE);
    }
    index.release();
    EXPECT_EQ(index.find(hashOf(1), [](std::uint32_t) { return true; }), OpenIndex::NONE);
    OpenIndex empty;
    EXPECT_EQ(empty.find(0, [](std::uint32_t) { return true; }), OpenIndex::NONE);
}

}  // namespace
}  // namespace qm
