// Code-page conversion with Windows-1252 as the ANSI code page.
//
// Bytes 0x00..0x7F and 0xA0..0xFF are the code points of the same value;
// 0x80..0x9F follow the table below, where the five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 control
// code points of the same value, so that every byte survives a round trip.
// Going back, every character without a byte of its own (an unpaired
// surrogate, a surrogate pair, any other code point) becomes the default
// character "?"; there are no best-fit substitutions.
//
// Lengths and results follow the Windows calls: srcUnits -1 converts up to
// and including the terminating zero, capacity 0 asks for the size needed,
// and 0 reports failure, also when the output does not fit (nothing is
// written then).
#include <array>
#include <climits>
#include <cstring>

#include "platform/system.h"
#include "platform/host_standin.h"

namespace qm::platform {

namespace {

constexpr char kDefaultChar = '?';

// Windows-1252 bytes 0x80..0x9F.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

char16_t byteToWide(unsigned char b) { return b >= 0x80 && b <= 0x9F ? kHighControls[b - 0x80] : char16_t(b); }

// Bytes 0x80..0x9F by code point, for the conversion back: one lookup per
// unit rather than a search of the table. Zero stands for "no byte" (no
// code point outside 0x00..0x7F maps to byte 0). Built once, on first use.
const std::array<unsigned char, 0x10000>& highBytes() {
    static const auto table = [] {
        std::array<unsigned char, 0x10000> t{};
        for (std::size_t i = 0; i < kHighControls.size(); ++i) t[kHighControls[i]] = static_cast<unsigned char>(0x80 + i);
        return t;
    }();
    return table;
}

// The byte for a BMP code point, or -1 when the code page has none.
int wideToByte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    const unsigned char b = highBytes()[c];
    return b != 0 ? b : -1;
}

// Validates the common arguments and resolves srcUnits -1; false on bad ones.
template <class Unit>
bool sourceLength(const Unit* src, int srcUnits, const void* dst, int dstCapacity, std::size_t* n) {
    if (!src || srcUnits == 0 || srcUnits < -1 || dstCapacity < 0 || (dstCapacity > 0 && !dst)) return false;
    if (srcUnits > 0) {
        *n = static_cast<std::size_t>(srcUnits);
        return true;
    }
    std::size_t len = 0;
    while (src[len] != 0) ++len;
    *n = len + 1;
    return *n <= static_cast<std::size_t>(INT_MAX);
}

// Runs a conversion twice, once counting and once writing, and applies the
// capacity rules. convert(emit) calls emit(unit) for every output unit.
template <class Out, class Convert>
int finish(Out* dst, int dstCapacity, Convert convert) {
    std::size_t needed = 0;
    convert([&](Out) { ++needed; });
    if (needed > static_cast<std::size_t>(INT_MAX)) return 0;
    if (dstCapacity == 0) return static_cast<int>(needed);
    if (needed > static_cast<std::size_t>(dstCapacity)) return 0;
    std::size_t at = 0;
    convert([&](Out u) { dst[at++] = u; });
    return static_cast<int>(needed);
}

}  // namespace

int os::ansiToWide(const char* src, int srcUnits, char16_t* dst, int dstCapacity) {
    std::size_t n = 0;
    if (!sourceLength(src, srcUnits, dst, dstCapacity, &n)) return 0;
    return finish(dst, dstCapacity, [&](auto emit) {
        for (std::size_t i = 0; i < n; ++i) emit(byteToWide(static_cast<unsigned char>(src[i])));
    });
}

int os::wideToAnsi(const char16_t* src, int srcUnits, char* dst, int dstCapacity) {
    std::size_t n = 0;
    if (!sourceLength(src, srcUnits, dst, dstCapacity, &n)) return 0;
    return finish(dst, dstCapacity, [&](auto emit) {
        for (std::size_t i = 0; i < n; ++i) {
            char16_t c = src[i];
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && src[i + 1] >= 0xDC00 && src[i + 1] <= 0xDFFF) {
                ++i;  // a pair is one character, and the code page has none above U+FFFF
                emit(kDefaultChar);
                continue;
            }
            int b = wideToByte(c);
            emit(b < 0 ? kDefaultChar : static_cast<char>(b));
        }
    });
}

// Ill-formed input becomes U+FFFD, one for each maximal subpart of a
// sequence (the practice the Unicode standard recommends): a stray byte, a
// lead byte with fewer continuation bytes than it needs, an overlong form, an
// encoded surrogate or a code point above U+10FFFF.
int os::utf8ToWide(const char* src, int srcUnits, char16_t* dst, int dstCapacity) {
    std::size_t n = 0;
    if (!sourceLength(src, srcUnits, dst, dstCapacity, &n)) return 0;
    const auto* s = reinterpret_cast<const unsigned char*>(src);
    return finish(dst, dstCapacity, [&](auto emit) {
        std::size_t i = 0;
        while (i < n) {
            unsigned char b = s[i];
            if (b < 0x80) {
                emit(char16_t(b));
                ++i;
                continue;
            }
            int need = 0;
            unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the first continuation byte
            std::uint32_t cp = 0;
            if (b >= 0xC2 && b <= 0xDF) {
                need = 1, cp = b & 0x1F;
            } else if (b >= 0xE0 && b <= 0xEF) {
                need = 2, cp = b & 0x0F;
                if (b == 0xE0) lo = 0xA0;
                if (b == 0xED) hi = 0x9F;
            } else if (b >= 0xF0 && b <= 0xF4) {
                need = 3, cp = b & 0x07;
                if (b == 0xF0) lo = 0x90;
                if (b == 0xF4) hi = 0x8F;
            } else {
                emit(char16_t(0xFFFD));
                ++i;
                continue;
            }
            std::size_t j = i + 1;
            int got = 0;
            while (got < need && j < n && s[j] >= (got == 0 ? lo : 0x80) && s[j] <= (got == 0 ? hi : 0xBF)) {
                cp = cp << 6 | (s[j] & 0x3F);
                ++j, ++got;
            }
            i = j;
            if (got < need) {
                emit(char16_t(0xFFFD));
            } else if (cp > 0xFFFF) {
                cp -= 0x10000;
                emit(char16_t(0xD800 + (cp >> 10)));
                emit(char16_t(0xDC00 + (cp & 0x3FF)));
            } else {
                emit(char16_t(cp));
            }
        }
    });
}

bool convertsBestFit() { return false; }

std::size_t wideLength(const char16_t* s) {
    if (!s) return 0;
    std::size_t n = 0;
    while (s[n] != 0) ++n;
    return n;
}

}  // namespace qm::platform
