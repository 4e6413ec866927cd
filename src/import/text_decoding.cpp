// Decoding of the CSS text the host hands over: ANSI in the system code
// page as it stands, or UTF-16 behind its byte-order mark (either order), or
// UTF-8 behind its mark or declared by a leading @charset "utf-8"; rule,
// the last two converted to the ANSI code page. The import and the tools
// that read a sheet as the import does share it.
#include "import/text_decoding.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/bytes.h"
#include "base/host_record.h"
#include "base/result.h"
#include "base/text.h"
#include "import/limits.h"
#include "platform/platform.h"

namespace qm {

namespace {

using namespace importlimits;

void convertToAnsi(const char16_t* units, std::size_t count, std::string& ansi);

// Counts the 16-bit units in front of the first zero unit of host text,
// checking that every byte read, the zero unit included, is readable.
// Returns false when the text is unreadable before its zero unit, or longer
// than the conversions can take. The check goes a memory page at a time
// where it can and falls back to exactly the bytes needed, so it reads no
// byte past the zero unit and costs time linear in the text.
bool countWideUnits(const std::uint8_t* text, std::size_t& units) {
    std::size_t checked = 0;  // bytes from text known to be readable
    for (std::size_t i = 0;; ++i) {
        const std::size_t need = 2 * i + 2;
        while (checked < need) {
            const auto address = reinterpret_cast<std::uintptr_t>(text + checked);
            const std::size_t toBoundary = READ_CHECK_SPAN - address % READ_CHECK_SPAN;
            if (toBoundary >= need - checked && platform::canRead(text + checked, toBoundary))
                checked += toBoundary;
            else if (platform::canRead(text + checked, need - checked))
                checked = need;
            else
                return false;
        }
        if (text[2 * i] == 0 && text[2 * i + 1] == 0) {
            units = i;
            return true;
        }
        // The units behind the mark and the zero unit must fit an int.
        if (i + 1 >= MAX_TEXT_UNITS) return false;
    }
}

// Whether a text readable up to its zero byte begins with the rule that
// declares it UTF-8: @charset "utf-8"; in any letter case, with either
// quote. Nothing may stand in front of it, as CSS requires of that rule.
bool declaresUtf8(const char* text) {
    static constexpr std::string_view kHead = "@charset ", kName = "utf-8";
    std::size_t i = 0;
    for (char c : kHead)
        if (lowerAscii(text[i++]) != c) return false;
    const char quote = text[i++];
    if (quote != '"' && quote != '\'') return false;
    for (char c : kName)
        if (lowerAscii(text[i++]) != c) return false;
    return text[i] == quote && text[i + 1] == ';';
}

// UTF-16 text from its mark on: the units behind the mark, and the zero
// unit, go to the ANSI code page. Big-endian units are swapped on the way.
void decodeUtf16(const std::uint8_t* text, bool bigEndian, std::string& ansi) {
    std::size_t n = 0;  // units before the zero unit, the mark included
    if (!countWideUnits(text, n) || n == 0) raise(FLT_ERR_INPUT);
    // The n - 1 units of text behind the mark and the zero unit. The copy
    // also keeps the conversion off the host's possibly unaligned memory.
    std::u16string units(n, u'\0');
    for (std::size_t i = 1; i < n; ++i) {
        const std::uint8_t* u = text + 2 * i;
        units[i - 1] = static_cast<char16_t>(bigEndian ? (u[0] << 8 | u[1]) : (u[0] | u[1] << 8));
    }
    convertToAnsi(units.data(), n, ansi);
}

// UTF-8 text (behind its mark, or declared by its first rule), taken the
// way of UTF-16 text: into the ANSI code page, characters it lacks becoming
// its default character. Bytes below 0x80 are the same characters in UTF-8
// and in every ANSI code page, and never part of a longer sequence, so only
// the runs of other bytes go through the conversions; a text with none is
// parsed where it stands. Raises 1 when a conversion fails. The text is
// known to be readable up to its zero byte.
const char* decodeUtf8(const char* text, std::string& ansi) {
    const std::size_t bytes = std::strlen(text);
    if (bytes + 1 > MAX_TEXT_UNITS) raise(FLT_ERR_INPUT);
    const auto high = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
    const char* const end = text + bytes;
    const char* run = findHighByte(text, end);
    if (run == end) return text;
    // A character never takes more bytes in the ANSI code page than in
    // UTF-8 (two at most, for three or four UTF-8 bytes; "?" for a pair of
    // surrogates), so the text can only shrink.
    ansi.assign(text, run);
    ansi.reserve(bytes + 1);
    std::u16string units;
    while (run != end) {
        const char* const stop = std::find_if_not(run, end, high);
        const int n = static_cast<int>(stop - run);
        units.resize(std::size_t(n));  // never more UTF-16 units than bytes
        const int count = platform::utf8ToWide(run, n, units.data(), n);
        if (count <= 0) raise(FLT_ERR_INPUT);
        const std::size_t at = ansi.size();
        ansi.resize(at + std::size_t(n));
        const int written = platform::wideToAnsi(units.data(), count, ansi.data() + at, n);
        if (written <= 0) raise(FLT_ERR_INPUT);
        ansi.resize(at + std::size_t(written));
        run = findHighByte(stop, end);
        ansi.append(stop, run);
    }
    return ansi.c_str();
}

// Converts count units, the last of them the zero unit, into ansi within as
// many bytes as there are units; raises 1 when that fails.
void convertToAnsi(const char16_t* units, std::size_t count, std::string& ansi) {
    ansi.assign(count, '\0');
    const int written = platform::wideToAnsi(units, static_cast<int>(count), ansi.data(), static_cast<int>(count));
    if (written <= 0) raise(FLT_ERR_INPUT);
}

}  // namespace

const char* decodeCssText(const char* text, std::string& ansi) {
    if (!text || !platform::canRead(text, 1) || text[0] == '\0') raise(FLT_ERR_INPUT);
    // A text with a non-zero first byte has at least two bytes, whichever
    // form it has.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    if (!platform::canRead(bytes, 2)) raise(FLT_ERR_INPUT);
    const std::uint16_t first = loadU16(bytes);
    if (first == 0xFEFF || first == 0xFFFE) {
        decodeUtf16(bytes, first == 0xFFFE, ansi);
        return ansi.c_str();
    }
    if (!platform::canReadString(text)) raise(FLT_ERR_INPUT);
    if (bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) return decodeUtf8(text + 3, ansi);
    // The rule itself is an at-rule statement, which the reader drops.
    if (declaresUtf8(text)) return decodeUtf8(text, ansi);
    return text;
}

}  // namespace qm
