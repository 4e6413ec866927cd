// From host style records to CSS rules: the based-on reduction, the style
// name as a selector, and the declarations a record's fields give, which
// are written straight into the text of the rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/host_record.h"
#include "export/document.h"
#include "export/rule_text.h"

namespace qm {

// True when a UTF-16 name equals an ASCII text with ASCII letters compared
// without regard to case and every other unit compared exactly.
bool equalsAsciiNoCase(std::u16string_view name, std::string_view ascii);

// What the reduction of one record did: whether it ran, which fields it
// found equal to the parent's and cleared, even where both were 0 (the bits
// of the record field table's cleared column), and the line spacing it
// left. The record's own fields stay as the host stored them: they are what
// a declaration that only some cleared fields go into is written from.
struct Reduction {
    bool reduced = false;
    std::uint32_t cleared = 0;     // ClearedField bits
    std::uint16_t lineSpacing = 0; // the reduced record's, when reduced
};

// Compares record index, as the host stored it, with the record it is
// based on: that record as reduced when its turn has come, else as the host
// stored it. Nothing is reduced when the based-on number is 1 or less,
// larger than the number of records, or names a style called body (in any
// case). Only the direct parent is compared. When some exported record is
// based on this one, what it compares with is kept in records. Never fails.
// Sets reduction to what the reduction did (given in place, so that the
// caller reads each field as it was stored).
void reduceAgainstBasedOn(StyleRecords& records, std::size_t index, Reduction& reduction);

// Appends to out the selector text for a style name: the name in the
// system ANSI code page with every space turned into an underscore. Raises
// FLT_ERR_STYLENAME when the text holds "#", "{", "}", "/", "@" or a
// backslash, and FLT_ERR_GENERAL when the name cannot be converted at all.
void appendSelectorForName(std::string& out, std::u16string_view name);
// The same for a name as a record stores it: at most units UTF-16 units at
// text, ending at the first zero unit.
void appendSelectorForStoredName(std::string& out, const std::uint8_t* text, std::size_t units);

// Fills rule with the declarations of one record's fields, in their fixed
// order; rule stays empty when the record gives none. bodyStyle says that
// the record is the body style (its nameBytes is 10 and its name starts
// with body in any case), which has no margin or indent; pixelsPerInch
// converts frame line widths to pixels. record is the fixed part as the
// host stored it; for a reduced record, reduction says what the reduction
// cleared: a declaration all of whose fields were cleared is left out, and
// one that only some were is written from the record's own values. The frame's colour and style are made from its
// flags; its width and padding from the whole frame (flags, width and
// distance), so they stay while any of those differs.
void mapRecord(ConstRecordView record, bool bodyStyle, int pixelsPerInch, RuleText& rule,
               const Reduction& reduction = Reduction());

}  // namespace qm
