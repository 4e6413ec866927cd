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

}  // namespace qm
