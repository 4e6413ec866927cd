// The font-size keyword list and the generic-family table. Both are constant
// arrays, so they exist before any code runs and can never change.
#include "model/scales.h"

#include <array>
#include <cmath>
#include <utility>

#include "model/value.h"

namespace qm {

namespace {

// In scale order: the step of a keyword is its position minus 3.
constexpr std::array<std::string_view, 7> fontSizeKeywords = {
    "xx-small", "x-small", "small", "medium", "large", "x-large", "xx-large",
};

// Generic family and the face stored in its place, sorted by family name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> genericFamilies = {{
    {"cursive", "Comic Sans MS"},
    {"fantasy", "Impact"},
    {"monospace", "Courier New"},
    {"sans-serif", "Arial"},
    {"serif", "Times New Roman"},
}};

}  // namespace

std::int16_t fontSizeStep(std::string_view keyword) {
    for (std::size_t i = 0; i < fontSizeKeywords.size(); ++i) {
        if (fontSizeKeywords[i] == keyword) return static_cast<std::int16_t>(static_cast<int>(i) - 3);
    }
    return 0;
}

std::int16_t fontSizeStep(const char* keyword) {
    return keyword == nullptr ? std::int16_t{0} : fontSizeStep(std::string_view(keyword));
}

bool isFontSizeKeyword(std::string_view word) {
    for (std::string_view keyword : fontSizeKeywords) {
        if (keyword == word) return true;
    }
    return false;
}

std::int32_t fontSizeHeight(double step) { return saturateToInt32(-220.0 * std::pow(1.2, step)); }

std::string_view genericFamilyFace(std::string_view family) {
    for (const auto& [generic, face] : genericFamilies) {
        if (generic == family) return face;
    }
    return family;
}

}  // namespace qm
