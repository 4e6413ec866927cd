// Character classes of the classic "C" locale, applied to bytes as unsigned
// values, and the text helpers shared by the reader and the model.
// Bytes 0x80..0xFF belong to no class.
#pragma once

#include <string>
#include <string_view>

namespace qm {

inline bool isSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }
inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool isAlpha(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool isAlnum(unsigned char c) { return isAlpha(c) || isDigit(c); }
inline bool isHexDigit(unsigned char c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
inline char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// The text without its trailing white space.
inline std::string_view trimmedRight(std::string_view text) {
    std::size_t n = text.size();
    while (n > 0 && isSpace(static_cast<unsigned char>(text[n - 1]))) --n;
    return text.substr(0, n);
}
// The text without one pair of enclosing quotes (double or single, not
// necessarily alike); a single quote character gives the empty text; other
// text is unchanged.
inline std::string_view strippedQuotes(std::string_view text) {
    auto isQuote = [](char c) { return c == '"' || c == '\''; };
    if (text.empty() || !isQuote(text.front()) || !isQuote(text.back())) return text;
    return text.size() == 1 ? std::string_view() : text.substr(1, text.size() - 2);
}
// Maps A..Z to a..z; every other byte stays.
void toLowerAscii(std::string& text);

}  // namespace qm
