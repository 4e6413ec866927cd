// What the reader can tell about the text it reads: everything it drops or
// changes on the way, as notes to an observer that the caller passes to
// parseStyleSheet. Without an observer the reader does none of this work.
//
// The observing read goes over the text a second time, after the ordinary
// read, with the same scanner, rule loop and declaration dispatch, so the
// notes speak of exactly what the ordinary read keeps and drops.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "model/tables.h"

namespace qm {

// Why the reader dropped or changed something. Every reason has a short
// name (readReasonName) for messages and counts.
enum class ReadReason : unsigned char {
    AT_RULE,               // an at-rule, with its block or up to its ";", skipped whole
    UNKNOWN_PROPERTY,      // a property name outside the table
    UNSUPPORTED_PROPERTY,  // a property whose values are never stored
    UNIT,                  // a number with a unit outside the vocabulary (rem, vw, ex, ...)
    UNITLESS_NUMBER,       // a bare number where a length is wanted
    COLOR_SYNTAX,          // a colour written in a form the reader does not take (hsl(), #rrggbbaa)
    KEYWORD,               // a keyword (or word) the property does not take
    FUNCTION,              // var(), calc() and other functions
    CASCADE_KEYWORD,       // inherit, initial, unset, revert
    VALUE,                 // any other value the property does not take
    SHORTHAND,             // a shorthand of which no longhand was stored
    IMPORTANT,             // "!important": honoured (within a name, beats later normal declarations)
    EXPORT_NAME,           // a selector text that an export of the style refuses (error 11)
    EMPTY_BLOCK,           // a rule with an empty block: no style comes of it
    NO_SELECTOR,           // a block with no selector in front of it
    NO_BLOCK,              // a selector that no block follows before the end of the text
    SYNTAX,                // a piece of a block that is no "name: value" pair
    CHARS_DROPPED,         // characters the reader removed from a name or a value
};
inline constexpr std::size_t READ_REASON_COUNT = std::size_t(ReadReason::CHARS_DROPPED) + 1;

// "at-rule", "unknown-property", ...
const char* readReasonName(ReadReason reason);
// Whether the note tells of something dropped (a warning) or only of how
// the text was taken (IMPORTANT, CHARS_DROPPED... a change, not a loss).
bool readReasonDrops(ReadReason reason);

struct ReadNote {
    ReadReason reason = ReadReason::AT_RULE;
    std::size_t offset = 0;         // of the text's byte the note is about
    std::size_t line = 0;           // 1-based, counting line feeds before offset
    std::size_t column = 0;         // 1-based, in bytes from the line's start
    std::string_view selector = {};   // the rule's prelude as read (empty outside a rule)
    std::string_view property = {};   // the declaration's (or longhand's) property name, if any
    std::string_view value = {};      // its value, if any
    std::string_view shorthand = {};  // the declaration's name when property is a longhand it gave
    std::string_view detail = {};     // what exactly: "@media", "rem", "var()", "#", ...
};

// Counts of one observed read.
struct ReadCounts {
    std::size_t rules = 0;         // rules kept
    std::size_t names = 0;         // distinct selector texts (the styles)
    std::size_t declarations = 0;  // name and value pairs read in kept rules
    std::size_t stored = 0;        // of them, the ones that stored at least one longhand
    std::size_t longhands = 0;     // longhands stored
    std::array<std::size_t, READ_REASON_COUNT> notes{};  // notes given, by reason
};

// One name and value pair of a kept rule, as read.
struct ReadDeclaration {
    std::size_t offset, line, column;
    std::string_view name, value;
    bool important;
    std::size_t longhands;  // how many it stored
};

class ReadObserver {
public:
    virtual ~ReadObserver() = default;
    virtual void note(const ReadNote& note) = 0;
    // A rule's prelude is read: its selectors and declarations follow.
    virtual void rule() {}
    // Each selector text of a rule, normalised, before the rule's
    // declarations; then each declaration of the rule.
    virtual void selector(std::string_view) {}
    virtual void declaration(const ReadDeclaration&) {}
    // Called once at the end of the observed read.
    virtual void finished(const ReadCounts&) {}
};

// Why the acceptance checks turned value away for id, and what in it: the
// reason and a detail text (the unit, the function's name, the keyword).
struct Rejection {
    ReadReason reason;
    std::string detail;
};
Rejection classifyRejection(PropertyId id, std::string_view value);

}  // namespace qm
