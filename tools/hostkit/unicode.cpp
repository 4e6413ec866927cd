// Latin-1 and UTF-8 to UTF-16 and back.
#include "hostkit/unicode.h"

#include "platform/platform.h"

namespace hostkit {

// Converts text between single-byte encodings, UTF-8 and UTF-16. Latin-1 maps one byte to one
// unit, so widen and narrow are plain loops, while fromUtf8 and toUtf8 decode to a code point and
// encode it again. The two ANSI functions go through UTF-16: the platform handles the code page
// side, toUtf8 and fromUtf8 the other. Malformed UTF-8 and lone surrogates turn into U+FFFD
// instead of raising an error.
std::u16string widen(const std::string& text) {
    std::u16string out;
    for (unsigned char c : text) out.push_back(char16_t(c));
    return out;
}

std::string narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out.push_back(c <= 0xFF ? char(c) : '?');
    return out;
}

std::u16string fromUtf8(const std::string& text) {
    std::u16string out;
    std::size_t i = 0, n = text.size();
    auto cont = [&](std::size_t k) { return k < n && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80; };
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // These values stand unless a branch below matches, so a stray or cut-off byte is replaced
        // and decoding resumes one byte later: E2 82 at the end of the text gives two U+FFFD.
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && cont(i + 1)) {
            cp = char32_t(c & 0x1F) << 6 | (text[i + 1] & 0x3F);
            len = 2;
            // An overlong form is replaced as a whole because len is already 2: C0 80 gives one
            // U+FFFD.
            if (cp < 0x80) cp = 0xFFFD;
        } else if ((c & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
            cp = char32_t(c & 0x0F) << 12 | char32_t(text[i + 1] & 0x3F) << 6 | (text[i + 2] & 0x3F);
            len = 3;
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        } else if ((c & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            cp = char32_t(c & 0x07) << 18 | char32_t(text[i + 1] & 0x3F) << 12 | char32_t(text[i + 2] & 0x3F) << 6 |
                 (text[i + 3] & 0x3F);
            len = 4;
            if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
        }
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here, whose upper bits 0x3D give D83D and whose lower ten bits
            // 0x200 give DE00.
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
        i += len;
    }
    return out;
}

std::string toUtf8(const std::u16string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::string ansiToUtf8(std::string_view ansi) {
    bool ascii = true;
    for (char c : ansi) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // The platform call takes an int length, so text too long for one is returned unconverted, as
    // pure ASCII is.
    if (ascii || ansi.size() > 0x7FFFFFFF) return std::string(ansi);
    const int units = int(ansi.size());
    const int needed = qm::platform::ansiToWide(ansi.data(), units, nullptr, 0);
    if (needed <= 0) return std::string(ansi);
    std::u16string wide(std::size_t(needed), u'\0');
    const int written = qm::platform::ansiToWide(ansi.data(), units, wide.data(), needed);
    wide.resize(written > 0 ? std::size_t(written) : 0);
    return toUtf8(wide);
}

std::string utf8ToAnsi(const std::string& utf8) {
    const std::u16string wide = fromUtf8(utf8);
    if (wide.empty()) return {};
    const int units = int(wide.size());
    const int needed = qm::platform::wideToAnsi(wide.data(), units, nullptr, 0);
    // A failed conversion gives an empty string here, whereas ansiToUtf8 hands back its input when
    // the measuring call fails.
    if (needed <= 0) return {};
    std::string out(std::size_t(needed), '\0');
    const int written = qm::platform::wideToAnsi(wide.data(), units, out.data(), needed);
    out.resize(written > 0 ? std::size_t(written) : 0);
    return out;
}

}  // namespace hostkit
