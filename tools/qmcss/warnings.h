// What becomes of each declaration of a style sheet, for `import
// --warnings`, `import --json` and `preview`. The tool runs the reader
// itself, in-process, on the text as the import decodes it, and keeps its
// notes; what the record holds is asked of the filter's import: each
// declaration the reader keeps is imported alone under its selector and the
// record compared with the record of the same selector without it.
//
// Every declaration ends in one of three states: stored (the record fields
// it set are named), read without a record form (the reader took it, the
// record has no place for it), or dropped (with the reason). Every text
// here is UTF-8: the reader's ANSI text goes through the code page the
// import used.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace qmcss {

enum class State { stored, unheld, dropped };
const char* stateName(State state);  // "stored", "no-record-form", "dropped"

struct Note {
    std::string reason;  // short name: "unit", "no-record-form", "charset", ...
    bool warning;        // a loss; otherwise only how the text was taken
    std::size_t offset, line, column;
    std::string message;  // without place and reason
    std::string selector, property, value, shorthand, detail;
};

struct Declaration {
    std::size_t offset, line, column;
    std::string name, value;  // as read
    bool important;
    std::size_t longhands;  // the reader kept that many
    State state = State::dropped;
    std::vector<std::string> fields;  // stored: the record fields and entries it set
    std::string unheld;               // stored: the part of the value with no record form
    std::string face;                 // stored: the face name the record holds, if any
    std::string unheldParts;          // stored: the longhands of it the record would be the same without
    std::string reason;               // dropped: why
    // Custom properties and var(): a definition (--name) is counted apart
    // from the three states; a declaration holding var() is read from the
    // text its substitution gave.
    bool custom = false;        // a custom property's definition
    bool keptText = false;      // holds var(): read when its style is resolved
    std::string substituted;    // keptText: the text var() gave (empty: none)
    std::string customName;     // keptText, not resolved: the custom property it came to grief on
    std::string message;        // keptText, dropped: the words of its warning
};

// A rule as read: its selector texts and its declarations.
struct Rule {
    std::vector<std::string> selectors;
    std::vector<Declaration> declarations;
};

struct Summary {
    std::size_t rules = 0, styles = 0, declarations = 0;
    std::size_t stored = 0, unheld = 0, dropped = 0;  // add up to declarations
    std::size_t storedInPart = 0;  // stored, with a part that has no record form (extra families)
    std::size_t substituted = 0;       // stored, through var()
    std::size_t customProperties = 0;  // definitions, apart from the declarations
    std::size_t atRules = 0;
    std::map<std::string, std::size_t> droppedBy, unheldBy, notesBy;
};

struct ReadReport {
    std::string decoding;  // "ANSI", "UTF-8 (@charset)", "UTF-8 (byte-order mark)", "UTF-16 (byte-order mark)"
    std::vector<Note> notes;  // in text order
    std::vector<Rule> rules;
    Summary summary;
};

// Runs the import on CSS text in the ANSI code page and returns its output
// block, or nothing when the import fails.
using ImportText = std::function<std::vector<std::uint8_t>(const std::string& ansiCss)>;

ReadReport readReport(const std::vector<std::uint8_t>& bytes, const ImportText& import);

// Which notes to print and how.
struct NoteFilter {
    std::vector<std::string> reasons;  // only these (empty: all)
    bool notes = true;                 // also the notes that tell of no loss
    std::size_t max = SIZE_MAX;        // at most this many lines
    bool colour = false;
    bool selects(const Note& note) const;
};

// "FILE:LINE:COL: warning: ... [reason]" ("note:" for what is no loss).
std::string warningLine(const std::string& file, const Note& note, bool colour = false);
// "FILE: 3 rules, 2 styles; 9 declarations: 5 stored (1 through var()), 2 without record form, 2 dropped;
// 4 custom properties defined; 1 at-rules skipped"
std::string summaryLine(const std::string& file, const Summary& summary);
// The counts by reason, one "FILE: reason: N (state)" line each.
std::vector<std::string> summaryByReason(const std::string& file, const Summary& summary);

nlohmann::ordered_json warningsJson(const ReadReport& report);
nlohmann::ordered_json summaryJson(const ReadReport& report);

}  // namespace qmcss
