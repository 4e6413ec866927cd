// Reasons and the classification of rejected values. The classification
// asks the acceptance table itself what a property takes (a length, a
// colour), so that it cannot disagree with it.
#include "css/diagnostics.h"

#include "base/text.h"
#include "css/value_checks.h"

namespace qm {
namespace {

struct ReasonInfo {
    const char* name;
    bool drops;
};

// Rows are found by casting a ReadReason to an index, so they must stand in the order of its
// enumerators. A row left out at the end would still compile and give a null name and false.
constexpr ReasonInfo kReasons[READ_REASON_COUNT] = {
    {"at-rule", true},          {"unknown-property", true}, {"unsupported-property", true},
    {"unit", true},             {"unitless-number", true},  {"color-syntax", true},
    {"keyword", true},          {"function", true},         {"cascade-keyword", true},
    {"value", true},            {"shorthand", true},        {"important", false},
    {"export-name", false},     {"empty-block", true},      {"no-selector", true},
    {"no-block", true},         {"syntax", true},           {"chars-dropped", false},
};

std::string lowered(std::string_view text) {
    std::string out(text);
    toLowerAscii(out);
    return out;
}

bool isWordByte(char c) {
    return isAlnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

// A few values of each kind the table takes; a property that takes none of
// them takes nothing.
constexpr std::string_view kProbes[] = {
    "1px", "0", "1", "red", "#000", "auto", "none", "normal", "top", "left", "fixed", "collapse", "show", "ltr",
    "block", "italic", "small-caps", "bold", "inside", "disc", "hidden", "always", "avoid", "absolute", "capitalize",
    "baseline", "visible", "nowrap", "embed", "solid", "thin", "invert", "a",
};

// Tries the probes in turn and stops at the first one accepted. A property whose accepted values
// are all absent from kProbes counts as taking nothing, so a new keyword-only property needs one
// of its keywords there.
bool takesNothing(PropertyId id) {
    for (std::string_view probe : kProbes)
        if (isValueAccepted(id, probe)) return false;
    return true;
}

}  // namespace

const char* readReasonName(ReadReason reason) { return kReasons[std::size_t(reason)].name; }
bool readReasonDrops(ReadReason reason) { return kReasons[std::size_t(reason)].drops; }

// Expects a value already rejected and does not check that itself. The first matching test
// decides, so the order of the tests is part of the result.
Rejection classifyRejection(PropertyId id, std::string_view value) {
    value = trimmedRight(value);
    const std::string lower = lowered(value);
    if (id == PROP_UNKNOWN) return {ReadReason::UNKNOWN_PROPERTY, ""};
    // Tested before takesNothing, so "inherit" on a property that takes nothing still gives
    // CASCADE_KEYWORD.
    for (std::string_view k : {"inherit", "initial", "unset", "revert"})
        if (lower == k) return {ReadReason::CASCADE_KEYWORD, lower};
    if (takesNothing(id)) return {ReadReason::UNSUPPORTED_PROPERTY, ""};

    const bool takesLength = isValueAccepted(id, "1px");
    const bool takesColor = isValueAccepted(id, "red");

    // A function: the word in front of the first "(".
    if (const std::size_t open = lower.find('('); open != std::string::npos) {
        // Walks back from the "(" to the start of its word: "1px solid rgba(0,0,0,.5)" gives
        // "rgba", and a "(" with no word before it gives an empty name.
        std::size_t start = open;
        while (start > 0 && isWordByte(lower[start - 1])) --start;
        const std::string name = lower.substr(start, open - start);
        static constexpr std::string_view kColorFunctions[] = {"rgba", "hsl", "hsla", "hwb", "lab", "lch",
                                                               "oklab", "oklch", "color"};
        if (takesColor)
            for (std::string_view f : kColorFunctions)
                if (name == f) return {ReadReason::COLOR_SYNTAX, name + "()"};
        return {ReadReason::FUNCTION, name + "()"};
    }
    if (!lower.empty() && lower[0] == '#') return {ReadReason::COLOR_SYNTAX, lower};

    // A number, and what follows it.
    std::size_t i = 0;
    if (i < lower.size() && (lower[i] == '-' || lower[i] == '+')) ++i;
    const std::size_t digits = i;
    while (i < lower.size() && (isDigit(static_cast<unsigned char>(lower[i])) || lower[i] == '.')) ++i;
    // At least one digit must lie in the scanned run, so "." or "-." is no number; with no digit
    // at all the search gives npos, which is never below i.
    if (i > digits && lower.find_first_of("0123456789", digits) < i) {
        // For "1.5em" i is 3 and end reaches 5, the size, so the unit is "em". "10px 5px" stops at
        // the space and ends as VALUE.
        std::size_t end = i;
        while (end < lower.size() && (isAlpha(static_cast<unsigned char>(lower[end])) || lower[end] == '%')) ++end;
        if (end == lower.size()) {
            if (i == lower.size()) return {takesLength ? ReadReason::UNITLESS_NUMBER : ReadReason::VALUE, ""};
            if (takesLength) return {ReadReason::UNIT, lower.substr(i)};
        }
        return {ReadReason::VALUE, ""};
    }
    // A word: a keyword the row does not take.
    bool word = !lower.empty();
    // An empty value stays no word and falls through to VALUE, as does text with spaces or commas.
    for (char c : lower) word = word && isWordByte(c);
    if (word) return {ReadReason::KEYWORD, lower};
    return {ReadReason::VALUE, ""};
}

}  // namespace qm
