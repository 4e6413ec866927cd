// The gate every declaration passes on its way into a rule, and the small
// value predicates and the word splitter that the shorthand handlers share.
//
// addLonghand looks the property up, trims the value, checks it against the
// per-property acceptance table and only then hands the longhand to its
// sink, the style sheet being read. Values stay text: nothing here
// converts units or numbers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "css/longhand_sink.h"

namespace qm {

// Looks name up (any letter case), trims trailing white space from value
// and hands the longhand to out when the value passes isValueAccepted. The
// stored value keeps the letter case it was written in.
void addLonghand(LonghandSink& out, std::string_view name, std::string_view value);
// The same gate for a property that has already been looked up.
void addLonghand(LonghandSink& out, PropertyId id, std::string_view value);

// The acceptance table: whether value (lower-cased inside) may be stored for
// the property. Unknown properties and shorthands are never accepted, and
// no property accepts inherit, initial, unset or revert.
bool isValueAccepted(PropertyId id, std::string_view value);

// The rows of the table that take no value at all: unknown properties,
// every shorthand, and the longhands the host records have no place for.
bool acceptsNoValue(PropertyId id);

// A number (digits and "." in any mix, one leading "-", no digit required)
// followed by "%", by one of the units cm em in mm pt px pc, or by rem,
// compared in lower case as written. Only the two characters after the
// number count (three for rem).
// A zero needs no unit: "0", "-0", "0.0" and ".0" are lengths too.
bool isLength(std::string_view text);

// Digits with at most one point and at least one digit; no sign, no unit.
bool isNumber(std::string_view text);

// Only the digits 0..9; true for the empty text.
bool isDigits(std::string_view text);

// The colour test: after trailing white space, anything of three or more
// characters starting "rgb" (but not "rgba("), a "#" with three or six hex
// digits, or, in lower case, a name of the colour table. The text itself is
// not changed; the result says how a caller that keeps the word should
// write it.
struct ColorTest {
    bool color;          // the text is a colour
    std::size_t length;  // its length without trailing white space
    bool lowered;        // the test came to the colour names, which lower-cases the text
};
ColorTest testColor(std::string_view text);

// One of none hidden dotted dashed solid double groove ridge inset outset,
// in any letter case.
bool isBorderStyle(std::string_view text);

// 2, 4 or 6 for thin, medium or thick in any letter case; 0 otherwise.
int borderWidthPx(std::string_view text);
// The width text of those pixels ("2px", "4px", "6px").
std::string_view borderWidthText(int px);

// Whether text holds a function: a name directly followed by "(" outside
// quoted strings.
bool holdsFunction(std::string_view text);

// The end of the word at pos: the first space outside parentheses, or the
// text's end.
std::size_t wordEnd(std::string_view text, std::size_t pos);

// Calls f(word) for every word of text, as views into it: one pair of quotes
// around the whole text is removed, then the text is cut at spaces, and the
// white space behind each cut is skipped, so runs of spaces give no empty
// words; a space inside parentheses cuts nothing. The empty text, or one
// that starts with a space, gives an empty first word.
template <class F>
void forEachWord(std::string_view text, F&& f) {
    auto isQuote = [](char c) { return c == '"' || c == '\''; };
    if (!text.empty() && isQuote(text.front()) && isQuote(text.back()))
        text = text.size() == 1 ? std::string_view() : text.substr(1, text.size() - 2);
    std::size_t pos = 0;
    // A space inside parentheses does not cut: rgb(13 110 253) and
    // rgb(1, 2, 3) are one word each.
    const bool parentheses = text.find('(') != std::string_view::npos;
    for (;;) {
        std::size_t space = text.find(' ', pos);
        if (space == std::string_view::npos) space = text.size();
        if (parentheses && space < text.size() && text.substr(pos, space - pos).find('(') != std::string_view::npos)
            space = wordEnd(text, pos);
        f(text.substr(pos, space - pos));
        pos = space + 1;
        while (pos < text.size() && isSpace(static_cast<unsigned char>(text[pos]))) ++pos;
        if (pos >= text.size()) return;
    }
}

// The lower-case form of a text: the text itself when it has no capital
// letter, else a copy, kept inside the object when it is short, so that the
// checks of a declaration cost no allocation. The text must outlive it.
class LowerCopy {
public:
    explicit LowerCopy(std::string_view text);
    LowerCopy(const LowerCopy&) = delete;
    LowerCopy& operator=(const LowerCopy&) = delete;
    std::string_view view() const { return view_; }

private:
    static constexpr std::size_t kInline = 64;
    char inline_[kInline];  // the copy when it fits
    std::string heap_;      // otherwise
    std::string_view view_;
};

}  // namespace qm
