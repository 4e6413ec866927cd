// The one pass that finds the structure of a text (see structure.h).
#include "css/structure.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace qm {
namespace {

// What a candidate byte at i is: a point (pushed to out), or nothing. A
// ">" stands for the "-->" two bytes in front of it, which must start at
// first or behind it.
inline void takeCandidate(std::string_view text, std::size_t i, std::size_t first, std::vector<std::size_t>& out) {
    switch (text[i]) {
    case '{':
    case '}':
    case ';':
    case '@': out.push_back(i); return;
    case '/':
    case '<':
        if (commentOrDelimiterAt(text, i)) out.push_back(i);
        return;
    case '>':
        if (i >= first + 2 && text[i - 1] == '-' && text[i - 2] == '-' && commentOrDelimiterAt(text, i - 2))
            out.push_back(i - 2);
        return;
    default: return;
    }
}

// Whether byte c is a candidate.
inline bool isCandidate(unsigned char c) {
    return c == '{' || c == '}' || c == ';' || c == '@' || c == '/' || c == '<' || c == '>';
}

// The candidates of the 8-byte word w, each marked by the high bit of its
// byte (exactly: no byte borrows from its neighbour).
inline std::uint64_t candidatesOf(std::uint64_t w) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full, kOnes = 0x0101010101010101ull;
    auto equal = [w](unsigned char c) {
        const std::uint64_t x = w ^ (kOnes * c);
        // A byte of x is zero exactly when adding 0x7F to its low bits
        // leaves its high bit clear and it had none.
        return ~(((x & kLow7) + kLow7) | x | kLow7);
    };
    return equal('{') | equal('}') | equal(';') | equal('@') | equal('/') | equal('<') | equal('>');
}

// The bytes at the marked positions of a word starting at base.
inline void takeMarked(std::string_view text, std::size_t base, std::uint64_t marks, std::size_t first,
                       std::vector<std::size_t>& out) {
    while (marks) {
        takeCandidate(text, base + std::size_t(std::countr_zero(marks)) / 8, first, out);
        marks &= marks - 1;
    }
}

// The "-->" whose ">" stands at last or last + 1, behind the range.
inline void takeDelimiterBehind(std::string_view text, std::size_t first, std::size_t last,
                                std::vector<std::size_t>& out) {
    for (std::size_t i = last; i < last + 2 && i < text.size(); ++i)
        if (text[i] == '>') takeCandidate(text, i, first, out);
}

// The points of [first, last) that start from i on, eight bytes at a step.
void wordsFrom(std::string_view text, std::size_t i, std::size_t first, std::size_t last,
               std::vector<std::size_t>& out) {
    for (; last - i >= 8; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, text.data() + i, 8);
        if (const std::uint64_t marks = candidatesOf(w)) takeMarked(text, i, marks, first, out);
    }
    for (; i < last; ++i)
        if (isCandidate(static_cast<unsigned char>(text[i]))) takeCandidate(text, i, first, out);
    takeDelimiterBehind(text, first, last, out);
}

}  // namespace

void findStructureInWords(std::string_view text, std::size_t first, std::size_t last, std::vector<std::size_t>& out) {
    wordsFrom(text, first, first, last, out);
}

#if defined(__GNUC__)
// Sixteen bytes at a step in the compiler's vector type: each comparison
// gives 0xFF in the bytes that are equal, and the two halves of the result
// are words whose marked bytes are the candidates.
void findStructure(std::string_view text, std::size_t first, std::size_t last, std::vector<std::size_t>& out) {
    typedef unsigned char Bytes16 __attribute__((vector_size(16)));
    std::size_t i = first;
    for (; last - i >= 16; i += 16) {
        Bytes16 v;
        std::memcpy(&v, text.data() + i, 16);
        const auto hits = (v == '{') | (v == '}') | (v == ';') | (v == '@') | (v == '/') | (v == '<') | (v == '>');
        std::uint64_t lo, hi;
        std::memcpy(&lo, &hits, 8);
        std::memcpy(&hi, reinterpret_cast<const char*>(&hits) + 8, 8);
        if ((lo | hi) == 0) continue;
        constexpr std::uint64_t kHighs = 0x8080808080808080ull;
        takeMarked(text, i, lo & kHighs, first, out);
        takeMarked(text, i + 8, hi & kHighs, first, out);
    }
    // The rest in words, and the delimiter behind the range with it.
    wordsFrom(text, i, first, last, out);
}
#else
void findStructure(std::string_view text, std::size_t first, std::size_t last, std::vector<std::size_t>& out) {
    findStructureInWords(text, first, last, out);
}
#endif

void Structure::classifyWindow(std::size_t from) {
    const std::size_t first = from > classified_ ? from : classified_;
    const std::size_t last = text_.size() - first > kWindow ? first + kWindow : text_.size();
    points_.clear();
    next_ = 0;
    findStructure(text_, first, last, points_);
    classified_ = last;
}

}  // namespace qm
