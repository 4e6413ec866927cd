// The span searches of the scanner (see structure.h).
#include "css/structure.h"

#include "base/bytes.h"

#include <cstdint>
#include <cstring>

namespace qm {
namespace {

template <StopSet set>
inline bool isStop(unsigned char c) {
    if (c == '}' || c == '/' || c == '<' || c == '>') return true;
    if constexpr (set != STOPS_PRELUDE) return false;
    return (c == '{' || c == ';' || c == '@');
}

// The stops of the 8-byte word w, each marked by the top bit of its byte.
// Only the lowest mark is sure to be a stop, which is all the search asks.
template <StopSet set>
inline std::uint64_t stopsOf(std::uint64_t w) {
    std::uint64_t stops = bytesEqual(w, '}') | bytesEqual(w, '/') | bytesEqual(w, '<') | bytesEqual(w, '>');
    if constexpr (set == STOPS_PRELUDE) stops |= bytesEqual(w, '{') | bytesEqual(w, ';') | bytesEqual(w, '@');
    return stops;
}

// The first stop from i on, eight bytes at a step, then byte by byte.
template <StopSet set>
std::size_t wordsFrom(std::string_view text, std::size_t i) {
    const std::size_t n = text.size();
    for (; n - i >= 8; i += 8) {
        if (const std::uint64_t stops = stopsOf<set>(load64(text.data() + i))) return i + firstMarked(stops);
    }
    for (; i < n; ++i)
        if (isStop<set>(static_cast<unsigned char>(text[i]))) return i;
    return n;
}

}  // namespace

std::size_t firstStopInWords(std::string_view text, std::size_t from, StopSet set) {
    return set == STOPS_PRELUDE ? wordsFrom<STOPS_PRELUDE>(text, from) : wordsFrom<STOPS_BLOCK>(text, from);
}

#if defined(__GNUC__)
namespace {

// Sixteen bytes at a step in the compiler's vector type: each comparison
// gives 0xFF in the bytes that are equal, and the two halves of the result
// are words whose marked bytes are the stops.
template <StopSet set>
std::size_t vectorsFrom(std::string_view text, std::size_t from) {
    typedef unsigned char Bytes16 __attribute__((vector_size(16)));
    const std::size_t n = text.size();
    std::size_t i = from;
    for (; n - i >= 16; i += 16) {
        Bytes16 v;
        std::memcpy(&v, text.data() + i, 16);
        auto stops = (v == '}') | (v == '/') | (v == '<') | (v == '>');
        if constexpr (set == STOPS_PRELUDE) stops |= (v == '{') | (v == ';') | (v == '@');
        std::uint64_t lo, hi;
        std::memcpy(&lo, &stops, 8);
        std::memcpy(&hi, reinterpret_cast<const char*>(&stops) + 8, 8);
        if (lo) return i + firstMarked(lo);
        if (hi) return i + 8 + firstMarked(hi);
    }
    return wordsFrom<set>(text, i);
}

}  // namespace

std::size_t firstStop(std::string_view text, std::size_t from, StopSet set) {
    return set == STOPS_PRELUDE ? vectorsFrom<STOPS_PRELUDE>(text, from) : vectorsFrom<STOPS_BLOCK>(text, from);
}
#else
std::size_t firstStop(std::string_view text, std::size_t from, StopSet set) {
    return firstStopInWords(text, from, set);
}
#endif

}  // namespace qm
