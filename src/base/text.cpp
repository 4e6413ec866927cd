// Text helpers over the classic character classes.
#include "base/text.h"

namespace qm {

void trimLeft(std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(static_cast<unsigned char>(text[i]))) ++i;
    text.erase(0, i);
}

void trimRight(std::string& text) {
    std::size_t n = text.size();
    while (n > 0 && isSpace(static_cast<unsigned char>(text[n - 1]))) --n;
    text.resize(n);
}

void stripQuotes(std::string& text) {
    if (strippedQuotes(text).size() == text.size()) return;
    if (text.size() == 1) {
        text.clear();
        return;
    }
    text.pop_back();
    text.erase(0, 1);
}

void toLowerAscii(std::string& text) {
    for (char& c : text) c = lowerAscii(c);
}

}  // namespace qm
