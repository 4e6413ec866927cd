// Word-at-a-time helpers over bytes of text, for the hot comparisons and
// hashes of the reader and the lookup tables. Loads go through memcpy, so they need
// no alignment and read exactly the bytes named.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qm {

inline std::uint64_t load64(const char* p) {
    std::uint64_t k;
    std::memcpy(&k, p, 8);
    return k;
}

inline std::uint32_t load32(const char* p) {
    std::uint32_t k;
    std::memcpy(&k, p, 4);
    return k;
}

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

// A hash of bytes taken eight at a step: from HASH_START (mixed with
// whatever else the hash covers), hashStep for each word, then hashFinish
// once, with the count of bytes. One multiply a step; the steps' high bits
// are folded down at the end.
constexpr std::uint64_t HASH_START = 0x9E3779B97F4A7C15ull;
inline std::uint64_t hashStep(std::uint64_t h, std::uint64_t word) { return (h ^ word) * 0xFF51AFD7ED558CCDull; }
inline std::uint32_t hashFinish(std::uint64_t h, std::size_t length) {
    h = (h ^ (h >> 32) ^ length) * 0xC4CEB9FE1A85EC53ull;
    return static_cast<std::uint32_t>(h ^ (h >> 29));
}

}  // namespace qm
