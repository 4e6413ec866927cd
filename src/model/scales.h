// Keyword scales: the seven absolute font-size keywords (a geometric scale
// of font heights around a medium size of 11 points) and the five generic
// font families with the concrete faces that replace them. Both are built
// before any entry point runs and only read afterwards.
#pragma once

#include <cstdint>
#include <string_view>

namespace qm {

// Position minus 3 of a keyword in xx-small, x-small, small, medium, large,
// x-large, xx-large (exact, case-sensitive); 0 for anything else.
std::int16_t fontSizeStep(std::string_view keyword);
std::int16_t fontSizeStep(const char* keyword);

// Whether a word is one of the seven font-size keywords (exact match).
bool isFontSizeKeyword(std::string_view word);

// The font height of a step in twips, negative: -220 * 1.2^step computed in
// double precision and truncated toward zero.
std::int32_t fontSizeHeight(double step);

// The face stored for a generic family (serif, sans-serif, cursive, fantasy,
// monospace; exact match), otherwise the family unchanged.
std::string_view genericFamilyFace(std::string_view family);

}  // namespace qm
