// The structure of a text as the scanner meets it, found by span searches
// that classify each byte once: from the start of a chunk to the first byte
// that may end or break it up. In a prelude that is a "{", "}", ";" or "@",
// or a byte that may start a comment or a delimiter ("/", "<", and ">",
// the end of "-->"); in a rule's block a "}" or one of those three.
// Bytes are classified sixteen at a time in a vector register where the
// compiler offers one, eight at a time in a machine word otherwise, so the
// scanner walks from stop to stop instead of looking at every byte.
#pragma once

#include <cstddef>
#include <string_view>

namespace qm {

// Which bytes stop a span search.
enum StopSet {
    STOPS_PRELUDE,  // { } ; @ / < >
    STOPS_BLOCK,    // } / < >
};

// The position of the first byte of set at or after from in text, or
// text.size() when there is none.
std::size_t firstStop(std::string_view text, std::size_t from, StopSet set);
// The same with machine words only: what firstStop does where the compiler
// offers no vector registers.
std::size_t firstStopInWords(std::string_view text, std::size_t from, StopSet set);

// Whether a comment or a delimiter starts at position i of text: "/*", or
// with five characters or more left "<!--" or "-->".
inline bool commentOrDelimiterAt(std::string_view text, std::size_t i) {
    const std::size_t left = text.size() - i;
    switch (text[i]) {
    case '/': return left >= 2 && text[i + 1] == '*';
    case '<': return left >= 5 && text[i + 1] == '!' && text[i + 2] == '-' && text[i + 3] == '-';
    case '-': return left >= 5 && text[i + 1] == '-' && text[i + 2] == '>';
    default: return false;
    }
}

}  // namespace qm
