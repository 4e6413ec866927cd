// Selectors: the cutting of a rule's prelude at its top-level commas into
// selector texts, and their normalising. Both builders of the rule loop
// take a prelude's selectors from forEachSelectorText.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/text.h"

namespace qm {

// Trims one selector's text, collapses runs of white space to their first
// character and removes white space next to ">" and "+". A text shorter
// than two characters stays as it is.
void normaliseSelectorText(std::string& text);

// The selector text of one piece of a prelude, into text: its white-space
// control characters read as spaces and its other control characters
// dropped, then normalised, in one pass. False when nothing is left of the
// piece once its control characters are dropped (there is no selector).
bool buildSelectorText(std::string_view piece, std::string& text);

// Whether a byte of the word w is white space or a control character: up
// to 0x20, or 0x7F. The usual word tricks for "a byte below 0x21" and "a
// byte equal to 0x7F" are exact about whether there is such a byte.
template <class Word>
bool wordHasSpaceOrControl(Word w) {
    constexpr Word kOnes = Word(0x0101010101010101ull), kHighs = Word(0x8080808080808080ull);
    const Word below = (w - kOnes * 0x21) & ~w & kHighs;
    const Word del = w ^ (kOnes * 0x7F);
    return (below | ((del - kOnes) & ~del & kHighs)) != 0;
}

// The same for a byte of [p, p + n): eight bytes at a step and the last
// eight (overlapping the steps) for the tail; four and four (overlapping)
// for 4 to 7 bytes; shorter ones byte by byte.
[[gnu::always_inline]] inline bool hasSpaceOrControl(const char* p, std::size_t n) {
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 <= n; i += 8)
            if (wordHasSpaceOrControl(load64(p + i))) return true;
        return wordHasSpaceOrControl(load64(p + n - 8));
    }
    if (n >= 4) return wordHasSpaceOrControl(load32(p)) || wordHasSpaceOrControl(load32(p + n - 4));
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c <= 0x20 || c == 0x7F) return true;
    }
    return false;
}

// The first "," of chunk from start that stands outside parentheses,
// brackets and quoted strings (a:not(.a, .b), [title="a,b"]), or npos.
[[gnu::always_inline]] inline std::size_t topLevelComma(std::string_view chunk, std::size_t start) {
    const std::size_t comma = chunk.find(',', start);
    if (comma == std::string_view::npos) return comma;
    // Nothing that could hide it stands in front of it: the usual case.
    if (chunk.substr(start, comma - start).find_first_of("([\"'") == std::string_view::npos) return comma;
    std::size_t depth = 0;
    char quote = 0;
    for (std::size_t i = start; i < chunk.size(); ++i) {
        const char c = chunk[i];
        if (quote) {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(' || c == '[') {
            ++depth;
        } else if ((c == ')' || c == ']') && depth > 0) {
            --depth;
        } else if (c == ',' && depth == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

// Calls f(text) for every selector text of a prelude chunk, normalised:
//   prelude := piece { "," piece }
//   piece   := { any byte except a "," outside parentheses, brackets and
//               strings } (white-space controls read as spaces, the other
//               control characters dropped)
// An empty piece gives no selector. A piece that is no more than spaces
// around text without white space or control characters normalises to that
// text (or stays as it is when shorter than two characters), which is
// handed on as a view of the chunk; any other is built in piece, the
// caller's buffer, and normalised there.
template <class F>
void forEachSelectorText(std::string_view chunk, std::string& piece, F&& f) {
    const std::size_t n = chunk.size();
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = topLevelComma(chunk, start);
        if (comma == std::string_view::npos) comma = n;
        const std::string_view raw = chunk.substr(start, comma - start);
        std::size_t begin = 0, end = raw.size();
        while (begin < end && raw[begin] == ' ') ++begin;
        while (end > begin && raw[end - 1] == ' ') --end;
        if (!hasSpaceOrControl(raw.data() + begin, end - begin)) {
            if (raw.size() >= 2)
                f(raw.substr(begin, end - begin));
            else if (!raw.empty())
                f(raw);  // too short to normalise
        } else {
            if (buildSelectorText(raw, piece)) f(std::string_view(piece));
        }
        if (comma == n) return;
        start = comma + 1;
    }
}

}  // namespace qm
