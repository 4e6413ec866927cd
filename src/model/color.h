// CSS colour text to ColorRef values (0x00BBGGRR), and the table of colour
// names (147 named colours and 26 system colours read once at load time).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qm {

using ColorRef = std::uint32_t;
constexpr ColorRef NO_COLOR = 0xFFFFFFFF;  // what parseColor gives for text that is no colour

// The longest colour name ("lightgoldenrodyellow"): no longer text is one.
constexpr std::size_t LONGEST_COLOR_NAME = 20;

// #rgb, #rrggbb, a colour name (any letter case), rgb(r,g,b) with integers or
// percentages, and the opaque forms of rgb(r g b [/ a]), rgba(), hsl() and
// hsla() (comma or space separated; an alpha below 1 or 100% is no
// colour); NO_COLOR for anything else, and for null.
ColorRef parseColor(const char* text);
ColorRef parseColor(std::string_view text);

// The seven-character colour text ("#rrggbb", lower case) of a lower-case
// name, or null when the name is not in the table.
const char* namedColorText(std::string_view lowerName);

}  // namespace qm
