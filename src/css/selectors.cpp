// The normalising of selector texts (see selectors.h).
#include "css/selectors.h"

namespace qm {
namespace {

bool isCombinator(char c) { return c == '>' || c == '+'; }

}  // namespace

// Trimming, collapsing each white-space run to its first character, and
// removing white space next to a combinator are done in one pass: after the
// collapse no two white-space characters are adjacent and the text neither
// starts nor ends with one, so a white-space character goes exactly when the
// character in front of its run or the one behind it is ">" or "+". This
// gives the text that repeated searching and erasing would, in linear time.
void normaliseSelectorText(std::string& text) {
    if (text.size() < 2) return;
    std::size_t begin = 0, end = text.size();
    while (begin < end && isSpace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && isSpace(static_cast<unsigned char>(text[end - 1]))) --end;
    std::size_t out = 0;
    char previous = 0;  // the last non-white-space character read
    std::size_t i = begin;
    while (i < end) {
        const char c = text[i];
        if (!isSpace(static_cast<unsigned char>(c))) {
            text[out++] = c;
            previous = c;
            ++i;
            continue;
        }
        std::size_t next = i;
        while (isSpace(static_cast<unsigned char>(text[next]))) ++next;  // stops before end: text[end - 1] is no space
        if (!isCombinator(previous) && !isCombinator(text[next])) text[out++] = c;
        i = next;
    }
    text.resize(out);
}

// The piece read as the scanner would have copied it (every white-space
// byte a space, the other controls gone) and normalised as above, in the
// same pass: a space is written only in front of the next character that
// stays, and only when text stands in front of it and neither neighbour is
// a combinator. A piece that keeps fewer than two characters stays as it
// is, unnormalised.
bool buildSelectorText(std::string_view piece, std::string& text) {
    text.resize(piece.size());
    char* const out = text.data();
    std::size_t n = 0;     // bytes written
    std::size_t kept = 0;  // bytes the controls leave
    bool space = false;    // a run of white space is behind the last byte written
    char previous = 0;     // the last byte written
    for (char c : piece) {
        const auto b = static_cast<unsigned char>(c);
        if (b > 0x20 && b != 0x7F) {
            if (space && !isCombinator(previous) && !isCombinator(c)) out[n++] = ' ';
            space = false;
            out[n++] = c;
            previous = c;
            ++kept;
        } else if (isSpace(b)) {
            ++kept;
            space = n > 0;
        }
    }
    if (kept == 1 && n == 0) out[n++] = ' ';  // a single white-space byte, too short to normalise
    text.resize(n);
    return kept > 0;
}

}  // namespace qm
