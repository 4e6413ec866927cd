// Word-at-a-time helpers over bytes of text, for the scans, comparisons and
// hashes of the reader, the style sheet, the import and the lookup tables.
// Loads go through memcpy, so they need no alignment and read exactly the
// bytes named. A word's bytes are taken little-endian: byte i of the text is
// bits 8i..8i+7 of the word, whatever the machine, wherever that matters.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qm {

inline std::uint64_t load64(const char* p) {
    std::uint64_t k;
    std::memcpy(&k, p, 8);
    if constexpr (std::endian::native == std::endian::big) k = __builtin_bswap64(k);
    return k;
}

inline std::uint32_t load32(const char* p) {
    std::uint32_t k;
    std::memcpy(&k, p, 4);
    if constexpr (std::endian::native == std::endian::big) k = __builtin_bswap32(k);
    return k;
}

// The n bytes at p (n < 8) in one word, zeros above them: what load64 would
// give for them with zeros behind.
inline std::uint64_t loadShort(const char* p, std::size_t n) {
    std::uint64_t k = 0;
    for (std::size_t i = 0; i < n; ++i) k |= std::uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
    return k;
}

// The bytes [p, p + n) as words: f(word) for each eight of them and, for a
// tail, the last eight bytes (overlapping the steps) when the text has
// eight, else the tail as loadShort gives it. Every byte is in some word;
// a text of fewer than eight bytes gives one word (none when empty).
template <class F>
[[gnu::always_inline]] inline void forEachWord(const char* p, std::size_t n, F&& f) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) f(load64(p + i));
    if (i < n) f(n >= 8 ? load64(p + n - 8) : loadShort(p, n));
}

// ---- Bytes of a word ----
// A one in every byte, and every byte's top bit.
constexpr std::uint64_t BYTE_ONES = 0x0101010101010101ull;
constexpr std::uint64_t BYTE_HIGHS = 0x8080808080808080ull;

// Marks with its top bit each byte of w that is zero. The lowest mark is
// exact (it is the first zero byte); marks above a zero byte may be false,
// so only "is there one" and "where is the first" are answers.
constexpr std::uint64_t zeroBytes(std::uint64_t w) { return (w - BYTE_ONES) & ~w & BYTE_HIGHS; }
// The same for bytes equal to c.
constexpr std::uint64_t bytesEqual(std::uint64_t w, unsigned char c) { return zeroBytes(w ^ (BYTE_ONES * c)); }
// The same for bytes below c (c at most 0x80).
constexpr std::uint64_t bytesBelow(std::uint64_t w, unsigned char c) { return (w - BYTE_ONES * c) & ~w & BYTE_HIGHS; }
// Marks each byte of 0x80 or more (every mark exact).
constexpr std::uint64_t highBytes(std::uint64_t w) { return w & BYTE_HIGHS; }
// The position in its word of the byte a non-zero mask marks first.
inline std::size_t firstMarked(std::uint64_t marks) { return std::size_t(std::countr_zero(marks)) / 8; }
// The bytes of w in front of byte i (i < 8), zeros above them.
constexpr std::uint64_t bytesBefore(std::uint64_t w, std::size_t i) {
    return i == 0 ? 0 : w & (~std::uint64_t(0) >> (64 - 8 * i));
}

// ---- Scans ----
// Whether the n bytes at a and at b are equal: eight at a step and the last
// eight (overlapping the steps) for the tail; four and four (overlapping)
// for 4 to 7 bytes; shorter ones byte by byte.
inline bool sameBytes(const char* a, const char* b, std::size_t n) {
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 <= n; i += 8)
            if (load64(a + i) != load64(b + i)) return false;
        return load64(a + n - 8) == load64(b + n - 8);
    }
    if (n >= 4) return load32(a) == load32(b) && load32(a + n - 4) == load32(b + n - 4);
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Whether a byte of [p, p + n) is 0x80 or more.
inline bool hasHighByte(const char* p, std::size_t n) {
    std::uint64_t bits = 0;
    forEachWord(p, n, [&](std::uint64_t w) { bits |= w; });
    return highBytes(bits) != 0;
}

// The first byte of 0x80 or more in [p, end), or end: 32 bytes and then
// eight at a step, the rest byte by byte.
inline const char* findHighByte(const char* p, const char* end) {
    while (end - p >= 32 && highBytes(load64(p) | load64(p + 8) | load64(p + 16) | load64(p + 24)) == 0) p += 32;
    while (end - p >= 8 && highBytes(load64(p)) == 0) p += 8;
    while (p < end && static_cast<unsigned char>(*p) < 0x80) ++p;
    return p;
}

// Writes the n bytes at ascii (each below 0x80) as n little-endian 16-bit
// units at out, each byte the low byte of its unit: four bytes at a step,
// spread to the low bytes of four units.
inline void widenAscii(const char* ascii, std::size_t n, std::uint8_t* out) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint64_t spread = load32(ascii + i);
        spread = (spread | spread << 16) & 0x0000FFFF0000FFFFull;
        spread = (spread | spread << 8) & 0x00FF00FF00FF00FFull;
        if constexpr (std::endian::native == std::endian::big) spread = __builtin_bswap64(spread);
        std::memcpy(out + 2 * i, &spread, 8);
    }
    for (; i < n; ++i) {
        out[2 * i] = static_cast<std::uint8_t>(ascii[i]);
        out[2 * i + 1] = 0;
    }
}

// ---- Hashes ----
// A hash of words: from HASH_START (mixed with whatever else the hash
// covers), hashStep for each word, then hashFinish once, with the count of
// bytes (or of whatever was hashed). One multiply a step; the steps' high
// bits are folded down at the end. These are the only hash constants of
// the filter.
constexpr std::uint64_t HASH_START = 0x9E3779B97F4A7C15ull;  // 2^64 divided by the golden ratio
constexpr std::uint64_t HASH_STEP = 0xFF51AFD7ED558CCDull;
constexpr std::uint64_t HASH_FINISH = 0xC4CEB9FE1A85EC53ull;
constexpr std::uint64_t hashStep(std::uint64_t h, std::uint64_t word) { return (h ^ word) * HASH_STEP; }
constexpr std::uint32_t hashFinish(std::uint64_t h, std::size_t length) {
    h = (h ^ (h >> 32) ^ length) * HASH_FINISH;
    return static_cast<std::uint32_t>(h ^ (h >> 29));
}
// The hash of the bytes [p, p + n), taken as forEachWord gives them.
inline std::uint32_t hashBytes(const char* p, std::size_t n) {
    std::uint64_t h = HASH_START;
    forEachWord(p, n, [&](std::uint64_t w) { h = hashStep(h, w); });
    return hashFinish(h, n);
}
// The top bits of one word scattered (Fibonacci hashing): for a table
// indexed by values that lie close together, such as addresses.
constexpr std::size_t scatterBits(std::uint64_t w, unsigned bits) {
    return static_cast<std::size_t>((w * HASH_START) >> (64 - bits));
}

}  // namespace qm
