// From host style records to CSS rules: the based-on reduction, the style
// name as a selector, and the declarations a record's fields give, which
// are written straight into the text of the rule.
#pragma once

#include <array>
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
// of the record field table's cleared column), and the record's fixed part
// as it was before, from which a declaration that only some cleared fields
// go into is written.
struct Reduction {
    bool reduced = false;
    std::uint32_t cleared = 0;  // ClearedField bits
    std::array<std::uint8_t, RECORD_FIXED_BYTES> own{};
    ConstRecordView ownView() const { return ConstRecordView(own.data()); }
};

// Clears in child, the working copy of record index, the values it shares
// with the record it is based on: that record as reduced when its turn has
// come, else as the host stored it. Nothing happens when the based-on
// number is 1 or less, larger than the number of records, or names a style
// called body (in any case). Only the direct parent is compared. Never
// fails. Returns what it did.
Reduction reduceAgainstBasedOn(StyleRecords& records, std::size_t index, const RecordView& child);

// Appends to out the selector text for a style name: the name in the
// system ANSI code page with every space turned into an underscore. Raises
// FLT_ERR_STYLENAME when the text holds "#", "{", "}", "/", "@" or a
// backslash, and FLT_ERR_GENERAL when the name cannot be converted at all.
void appendSelectorForName(std::string& out, std::u16string_view name);

// Fills rule with the declarations of one record's fields, in their fixed
// order; rule stays empty when the record gives none. bodyStyle says that
// the record is the body style (its nameBytes is 10 and its name starts
// with body in any case), which has no margin or indent; pixelsPerInch
// converts frame line widths to pixels. For a reduced record, reduction
// says what the reduction cleared: a declaration all of whose fields were
// cleared is left out, and one that only some were is written from the
// record's own values. The frame's colour and style are made from its
// flags; its width and padding from the whole frame (flags, width and
// distance), so they stay while any of those differs.
void mapRecord(ConstRecordView record, bool bodyStyle, int pixelsPerInch, RuleText& rule,
               const Reduction* reduction = nullptr);

}  // namespace qm
