// Constant property and keyword tables and their lookups. Lookup by name goes
// through a hash index built at compile time, preceded by the length bounds
// that every name in the tables satisfies (3..21 characters for properties,
// 3..20 for keywords), which reject most garbage at once.
#include "model/tables.h"

#include "model/name_index.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace qm {
namespace {

struct PropertyEntry {
    const char* name;          // lower-case property name
    PropertyId id;             // identifier, equal to the row number
    const char* initialValue;  // initial-value text, possibly empty
    bool inherited;            // whether the property is inherited
};

struct NameId {
    std::string_view name;
    int id;
};

constexpr PropertyEntry kPropertyTable[] = {
    {"background-attachment", 1, "scroll", false},
    {"background-color", 2, "transparent", false},
    {"background-image", 3, "", false},
    {"background-position", 4, "", false},
    {"background-repeat", 5, "repeat", false},
    {"border-collapse", 6, "collapse", true},
    {"border-spacing", 7, "0", true},
    {"border-top-color", 8, "", false},
    {"border-right-color", 9, "", false},
    {"border-bottom-color", 10, "", false},
    {"border-left-color", 11, "", false},
    {"border-top-style", 12, "", false},
    {"border-right-style", 13, "", false},
    {"border-bottom-style", 14, "", false},
    {"border-left-style", 15, "", false},
    {"border-top-width", 16, "medium", false},
    {"border-right-width", 17, "medium", false},
    {"border-bottom-width", 18, "medium", false},
    {"border-left-width", 19, "medium", false},
    {"bottom", 20, "auto", false},
    {"caption-side", 21, "top", true},
    {"clear", 22, "", false},
    {"clip", 23, "auto", false},
    {"color", 24, "", true},
    {"content", 25, "", false},
    {"counter-increment", 26, "", false},
    {"counter-reset", 27, "", false},
    {"cursor", 28, "auto", true},
    {"direction", 29, "ltr", true},
    {"display", 30, "inline", false},
    {"empty-cells", 31, "show", true},
    {"float", 32, "", false},
    {"font-family", 33, "", true},
    {"font-size", 34, "medium", true},
    {"font-size-adjust", 35, "", true},
    {"font-stretch", 36, "normal", true},
    {"font-style", 37, "normal", true},
    {"font-variant", 38, "normal", true},
    {"font-weight", 39, "normal", true},
    {"height", 40, "auto", false},
    {"left", 41, "auto", false},
    {"letter-spacing", 42, "normal", true},
    {"line-height", 43, "normal", true},
    {"list-style-image", 44, "", true},
    {"list-style-position", 45, "outside", true},
    {"list-style-type", 46, "disc", true},
    {"margin-top", 47, "0", false},
    {"margin-right", 48, "0", false},
    {"margin-bottom", 49, "0", false},
    {"margin-left", 50, "0", false},
    {"marker-offset", 51, "auto", false},
    {"max-height", 52, "", false},
    {"max-width", 53, "", false},
    {"min-height", 54, "0", false},
    {"min-width", 55, "", false},
    {"orphans", 56, "2", true},
    {"outline-color", 57, "invert", false},
    {"outline-style", 58, "", false},
    {"outline-width", 59, "medium", false},
    {"overflow", 60, "visible", false},
    {"padding-top", 61, "0", false},
    {"padding-right", 62, "0", false},
    {"padding-bottom", 63, "0", false},
    {"padding-left", 64, "0", false},
    {"page", 65, "auto", true},
    {"page-break-after", 66, "auto", false},
    {"page-break-before", 67, "auto", false},
    {"page-break-inside", 68, "auto", false},
    {"position", 69, "static", false},
    {"quotes", 70, "", true},
    {"right", 71, "auto", false},
    {"size", 72, "auto", false},
    {"table-layout", 73, "auto", false},
    {"text-align", 74, "left", true},
    {"text-decoration", 75, "", false},
    {"text-decoration-color", 76, "", false},
    {"text-indent", 77, "0", true},
    {"text-shadow", 78, "", false},
    {"text-transform", 79, "", true},
    {"top", 80, "auto", false},
    {"unicode-bidi", 81, "normal", false},
    {"vertical-align", 82, "baseline", false},
    {"visibility", 83, "inherit", false},
    {"white-space", 84, "normal", true},
    {"widows", 85, "2", true},
    {"width", 86, "auto", false},
    {"word-spacing", 87, "normal", true},
    {"z-index", 88, "auto", false},
    {"background", 89, "", false},
    {"border", 90, "", false},
    {"border-color", 91, "", false},
    {"border-style", 92, "", false},
    {"border-top", 93, "", false},
    {"border-right", 94, "", false},
    {"border-bottom", 95, "", false},
    {"border-left", 96, "", false},
    {"border-width", 97, "", false},
    {"font", 98, "", true},
    {"list-style", 99, "", true},
    {"margin", 100, "", false},
    {"outline", 101, "", false},
    {"padding", 102, "", false},
};

// The value keywords with their identifiers (sorted byte-wise; the order
// carries no meaning for the lookup).
constexpr NameId kValuesByName[] = {
    {"-konq-around-floats", 173},
    {"-konq-center", 55},
    {"-konq-normal", 172},
    {"100", 29},
    {"200", 30},
    {"300", 31},
    {"400", 32},
    {"500", 33},
    {"600", 34},
    {"700", 35},
    {"800", 36},
    {"900", 37},
    {"above", 117},
    {"absolute", 118},
    {"always", 119},
    {"armenian", 71},
    {"auto", 94},
    {"avoid", 120},
    {"baseline", 43},
    {"below", 121},
    {"bidi-override", 122},
    {"blink", 123},
    {"block", 79},
    {"bold", 25},
    {"bolder", 26},
    {"both", 124},
    {"bottom", 49},
    {"capitalize", 112},
    {"caption", 125},
    {"center", 53},
    {"circle", 59},
    {"cjk-ideographic", 73},
    {"close-quote", 126},
    {"collapse", 116},
    {"compact", 82},
    {"condensed", 127},
    {"crop", 128},
    {"cross", 129},
    {"crosshair", 95},
    {"dashed", 5},
    {"decimal", 61},
    {"decimal-leading-zero", 62},
    {"default", 96},
    {"disc", 58},
    {"dotted", 4},
    {"double", 7},
    {"e-resize", 99},
    {"embed", 130},
    {"expanded", 131},
    {"extra-condensed", 132},
    {"extra-expanded", 133},
    {"fixed", 134},
    {"georgian", 72},
    {"groove", 8},
    {"hand", 135},
    {"hebrew", 70},
    {"help", 109},
    {"hidden", 3},
    {"hide", 136},
    {"higher", 137},
    {"hiragana", 74},
    {"hiragana-iroha", 76},
    {"icon", 138},
    {"inherit", 1},
    {"inline", 78},
    {"inline-table", 85},
    {"inset", 10},
    {"inside", 57},
    {"invert", 139},
    {"italic", 21},
    {"justify", 54},
    {"katakana", 75},
    {"katakana-iroha", 77},
    {"landscape", 140},
    {"large", 16},
    {"larger", 20},
    {"left", 51},
    {"level", 141},
    {"light", 28},
    {"lighter", 27},
    {"line-through", 142},
    {"list-item", 80},
    {"loud", 143},
    {"lower", 144},
    {"lower-alpha", 66},
    {"lower-greek", 65},
    {"lower-latin", 67},
    {"lower-roman", 63},
    {"lowercase", 114},
    {"ltr", 110},
    {"marker", 83},
    {"medium", 15},
    {"menu", 145},
    {"message-box", 146},
    {"middle", 48},
    {"mix", 147},
    {"move", 98},
    {"n-resize", 102},
    {"narrower", 148},
    {"ne-resize", 100},
    {"no-close-quote", 149},
    {"no-open-quote", 150},
    {"no-repeat", 42},
    {"none", 2},
    {"normal", 24},
    {"nowrap", 151},
    {"nw-resize", 101},
    {"oblique", 22},
    {"open-quote", 152},
    {"outset", 11},
    {"outside", 56},
    {"overline", 153},
    {"pointer", 97},
    {"portrait", 154},
    {"pre", 155},
    {"relative", 156},
    {"repeat", 39},
    {"repeat-x", 40},
    {"repeat-y", 41},
    {"ridge", 9},
    {"right", 52},
    {"rtl", 111},
    {"run-in", 81},
    {"s-resize", 105},
    {"scroll", 157},
    {"se-resize", 103},
    {"semi-condensed", 158},
    {"semi-expanded", 159},
    {"separate", 160},
    {"show", 161},
    {"small", 14},
    {"small-caps", 23},
    {"small-caption", 162},
    {"smaller", 19},
    {"solid", 6},
    {"square", 60},
    {"static", 163},
    {"static-position", 164},
    {"status-bar", 165},
    {"sub", 44},
    {"super", 45},
    {"sw-resize", 104},
    {"table", 84},
    {"table-caption", 93},
    {"table-cell", 92},
    {"table-column", 91},
    {"table-column-group", 90},
    {"table-footer-group", 88},
    {"table-header-group", 87},
    {"table-row", 89},
    {"table-row-group", 86},
    {"text", 107},
    {"text-bottom", 50},
    {"text-top", 47},
    {"thick", 166},
    {"thin", 167},
    {"top", 46},
    {"transparent", 38},
    {"ultra-condensed", 168},
    {"ultra-expanded", 169},
    {"underline", 170},
    {"upper-alpha", 68},
    {"upper-latin", 69},
    {"upper-roman", 64},
    {"uppercase", 113},
    {"visible", 115},
    {"w-resize", 106},
    {"wait", 108},
    {"wider", 171},
    {"x-large", 17},
    {"x-small", 13},
    {"xx-large", 18},
    {"xx-small", 12},
};
constexpr std::size_t kPropertyMinLength = 3, kPropertyMaxLength = PROPERTY_NAME_MAX_LENGTH;
constexpr std::size_t kValueMinLength = 3, kValueMaxLength = 20;

// The lookups refuse names outside these bounds without searching.
template <class Table>
constexpr bool lengthsWithin(const Table& table, std::size_t shortest, std::size_t longest) {
    for (const auto& entry : table) {
        const std::size_t n = std::string_view(entry.name).size();
        if (n < shortest || n > longest) return false;
    }
    return true;
}
static_assert(lengthsWithin(kPropertyTable, kPropertyMinLength, kPropertyMaxLength) &&
                  lengthsWithin(kValuesByName, kValueMinLength, kValueMaxLength),
              "every name within the bounds of its lookup");

constexpr NameIndex<std::size(kPropertyTable), 512> kPropertyIndex(kPropertyTable);
constexpr NameIndex<std::size(kValuesByName), 1024> kValueIndex(kValuesByName);
static_assert(kPropertyIndex.longestProbe <= 2 && kValueIndex.longestProbe <= 2, "every name next to its hash");

// Every identifier equals its row number, so lookup by identifier is an index.
constexpr bool idsAreRowNumbers() {
    for (std::size_t i = 0; i < std::size(kPropertyTable); ++i)
        if (kPropertyTable[i].id != PropertyId(i + 1)) return false;
    return std::size(kPropertyTable) == std::size_t(PROPERTY_COUNT);
}
static_assert(idsAreRowNumbers(), "the property table is in identifier order");

const PropertyEntry* entryOf(PropertyId id) {
    return (id >= 1 && id <= PROPERTY_COUNT) ? &kPropertyTable[id - 1] : nullptr;
}

}  // namespace

PropertyId propertyIdByName(std::string_view name) {
    if (name.size() < kPropertyMinLength || name.size() > kPropertyMaxLength) return PROP_UNKNOWN;
    return PropertyId(kPropertyIndex.findFolded(name));
}

PropertyId propertyIdByName(const char* name) {
    return name ? propertyIdByName(std::string_view(name)) : PropertyId{PROP_UNKNOWN};
}

const char* propertyNameById(PropertyId id) {
    const PropertyEntry* e = entryOf(id);
    return e ? e->name : nullptr;
}

const char* propertyInitialValue(PropertyId id) {
    const PropertyEntry* e = entryOf(id);
    return e ? e->initialValue : "";
}

bool propertyIsInherited(PropertyId id) {
    const PropertyEntry* e = entryOf(id);
    return e && e->inherited;
}

ValueId valueIdByName(std::string_view keyword) {
    if (keyword.size() < kValueMinLength || keyword.size() > kValueMaxLength) return VAL_UNKNOWN;
    return kValueIndex.find(keyword);
}

ValueId valueIdByName(const char* keyword) {
    return keyword ? valueIdByName(std::string_view(keyword)) : VAL_UNKNOWN;
}

}  // namespace qm
