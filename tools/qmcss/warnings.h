// What the reader dropped or changed in a style sheet, for `import
// --warnings`, `import --json` and `preview`: the tool runs the reader
// itself, in-process, on the text as the import decodes it, and keeps its
// notes; the records still come from the filter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "css/diagnostics.h"

namespace qmcss {

struct Note {
    qm::ReadReason reason;
    std::size_t offset, line, column;
    std::string selector, property, value, shorthand, detail;
};

struct Declaration {
    std::size_t offset, line, column;
    std::string name, value;
    bool important;
    std::size_t longhands;
};

// A rule as read: its selector texts and its declarations.
struct Rule {
    std::vector<std::string> selectors;
    std::vector<Declaration> declarations;
};

struct ReadReport {
    std::vector<Note> notes;
    std::vector<Rule> rules;
    qm::ReadCounts counts;
};

// The file's bytes as the import takes them: ANSI text up to its first
// zero byte, UTF-16 (after its mark) or UTF-8 (after its mark, or declared
// by a leading @charset rule) through the ANSI code page. Empty when the
// text cannot be converted.
std::string decodedText(const std::vector<std::uint8_t>& bytes);

ReadReport readReport(const std::vector<std::uint8_t>& bytes);

// "FILE:LINE:COL: warning: ... [reason]" ("note:" for what is no loss).
std::string warningLine(const std::string& file, const Note& note);
// The words of a note without place and reason.
std::string noteMessage(const Note& note);
// "FILE: N rules, N styles, N declarations read, N stored (N longhands), N dropped: reason N, ..."
std::string summaryLine(const std::string& file, const qm::ReadCounts& counts);

nlohmann::ordered_json warningsJson(const ReadReport& report);

}  // namespace qmcss
