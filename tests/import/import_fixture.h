// Helpers of the import tests: run an import the way QM_Import does and
// decode what it hands over, build UTF-16 and UTF-8 texts, and map
// declarations onto a record without going through the CSS reader.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "hostkit/block_reader.h"
#include "base/result.h"
#include "model/tables.h"
#include "platform/platform.h"

namespace qm::test {

using namespace hostkit;  // the host kit: block reader, document builder

// What an import call gave back.
struct ImportRun {
    ResultCode code = FLT_OK;  // the result code
    bool handleStored = false; // something was stored through phStyles
    std::size_t memSize = 0;   // size of the block handed over
    ImportBlock block;         // the decoded block (code 0 only)
};

// Runs the import on NUL-terminated text (as the host passes it), decodes
// the block and frees it.
ImportRun importText(const char* text);
inline ImportRun importCss(const std::string& css) { return importText(css.c_str()); }

// The text as UTF-16 with its byte-order mark, in either byte order, with
// a zero unit at the end. Each char of the text is one unit (Latin-1).
std::vector<std::uint8_t> utf16Text(const std::u16string& text, bool bigEndian);
std::u16string latin1ToUtf16(const std::string& text);

// Imports text that must give exactly one record, and returns it.
BlockRecord importOne(const std::string& css);

// Maps declarations, put into a style sheet by hand as one rule for p,
// onto a record named p, bypassing the reader and its value checks, and
// returns the record.
BlockRecord mapByHand(const std::vector<std::pair<PropertyId, std::string>>& declarations);

// The tags of a record's entries, in order.
std::vector<std::uint32_t> tagsOf(const BlockRecord& record);

}  // namespace qm::test
