// The gate every declaration passes on its way into a rule, and the small
// value predicates and the word splitter that the shorthand handlers share.
//
// addLonghand looks the property up, trims the value, checks it against the
// per-property acceptance table and only then creates the Declaration.
// Values stay text: nothing here converts units or numbers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/stylesheet.h"

namespace qm {

// Looks name up (any letter case), trims trailing white space from value
// and appends a declaration when the value passes isValueAccepted. The
// stored value keeps the letter case it was written in.
void addLonghand(DeclarationList& declarations, std::string_view name, std::string_view value);
// The same gate for a property that has already been looked up.
void addLonghand(DeclarationList& declarations, PropertyId id, std::string_view value);

// The acceptance table: whether value (lower-cased inside) may be stored for
// the property. Unknown properties and shorthands are never accepted.
bool isValueAccepted(PropertyId id, std::string_view value);

// A number (digits and "." in any mix, one leading "-", no digit required)
// followed by "%" or by one of the units cm em in mm pt px pc, compared in
// lower case as written. Only the two characters after the number count.
bool isLength(std::string_view text);

// Only the digits 0..9; true for the empty text.
bool isDigits(std::string_view text);

// Trims text; then anything of three or more characters starting "rgb", a
// "#" with three or six hex digits, or (after lower-casing text in place) a
// name of the colour table.
bool isColorValue(std::string& text);

// One of none hidden dotted dashed solid double groove ridge inset outset,
// in any letter case.
bool isBorderStyle(std::string_view text);

// 2, 4 or 6 for thin, medium or thick in any letter case; 0 otherwise.
int borderWidthPx(std::string_view text);

// Removes one pair of quotes around the whole text, then cuts it at spaces;
// runs of spaces give no empty words.
std::vector<std::string> splitWords(std::string_view text);

}  // namespace qm
