// From host style records to CSS rules: the based-on reduction, the style
// name as a selector, and the declarations a record's fields give.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "export/document.h"
#include "filter/host_record.h"
#include "model/stylesheet.h"

namespace qm {

// True when a UTF-16 name equals an ASCII text with ASCII letters compared
// without regard to case and every other unit compared exactly.
bool equalsAsciiNoCase(std::u16string_view name, std::string_view ascii);

// Clears in record index the values it shares with the record it is based
// on, in the private copy. Nothing happens when the based-on number is 1 or
// less, larger than the number of records, or names a style called body
// (in any case). Only the direct parent is compared. Never fails.
void reduceAgainstBasedOn(StyleRecords& records, std::size_t index);

// The selector text for a style name: the name in the system ANSI code page
// with every space turned into an underscore. Raises FLT_ERR_STYLENAME when
// the text holds "#", "{", "}", "/", "@" or a backslash, and FLT_ERR_GENERAL
// when the name cannot be converted at all.
std::string selectorForName(std::u16string_view name);

// Builds the rule for one record: one element-name selector and the
// declarations of its fields, in their fixed order. Returns null when the
// record gives no declaration. Raises as selectorForName does (the name is
// checked even when no declaration follows). pixelsPerInch converts frame
// line widths to pixels.
std::unique_ptr<Rule> mapRecord(RecordView record, std::u16string_view name, int pixelsPerInch);

}  // namespace qm
