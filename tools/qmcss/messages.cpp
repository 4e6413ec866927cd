// Messages for the filter's result codes.
#include "messages.h"

#include "base/host_document.h"
#include "base/host_record.h"
#include "base/result.h"
#include "export/document.h"
#include "hostkit/block_reader.h"
#include "hostkit/unicode.h"
#include "platform/platform.h"

#include <string_view>

namespace qmcss {

using namespace qm;

namespace {

// Says which of the document block's header checks fails, in the order the
// filter makes them; the walk to the style table is reported as a whole.
std::string whyDocumentRejected(const std::uint8_t* doc, std::size_t size) {
    // The tests run from cheapest to deepest, and each relies on those before it: the null and
    // size checks must stay ahead of the loads, which read straight from doc without bounds of
    // their own.
    if (!doc) return "the document block is missing or unreadable";
    const std::string header = std::to_string(hostdoc::DOCUMENT_HEADER_BYTES);
    const std::string lowest = std::to_string(hostdoc::DOCUMENT_MIN_VERSION);
    // A block of exactly the header's length is refused too, since it has no room for anything
    // after the header.
    if (size <= hostdoc::DOCUMENT_HEADER_BYTES)
        return "the document block is too short (" + std::to_string(size) + " bytes, more than " + header + " needed)";
    std::uint16_t version = loadU16(doc);
    if (version < hostdoc::DOCUMENT_MIN_VERSION)
        return "the document format version " + std::to_string(version) + " is below " + lowest;
    if (loadU16(doc + 2) == 0) return "the document block has no named sections";
    if (loadU32(doc + 4) < hostdoc::DOCUMENT_HEADER_BYTES) return "the document block's first section starts inside its header";
    // Reached by elimination, not by a test. The caller already knows the block was rejected, so a
    // sound block passed here would get this message as well.
    return "the document block's sections, style table or records are malformed or run past its end";
}

// The name of a record as the export turns it into a selector: in the ANSI
// code page (units below 0x80 as they are).
std::string selectorText(const std::u16string& name) {
    char16_t high = 0;
    // OR-ing the units gathers every bit in use, so the result is below 0x80 only if each unit is.
    // "a/" gives 0x61 | 0x2F = 0x6F and takes the short way; one unit of 0xE9 sends the whole name
    // to the conversion. An empty name leaves 0 and returns here.
    for (char16_t u : name) high |= u;
    if (high < 0x80) return std::string(name.begin(), name.end());
    int units = int(name.size());
    // The first call, without a buffer, only asks for the size; the second fills a string of that
    // size. A failure of either yields an empty string, in which the caller finds no refused
    // character.
    int needed = platform::wideToAnsi(name.data(), units, nullptr, 0);
    if (needed <= 0) return {};
    std::string out(std::size_t(needed), '\0');
    int written = platform::wideToAnsi(name.data(), units, out.data(), needed);
    out.resize(written > 0 ? std::size_t(written) : 0);
    return out;
}

// "record 3, style "a/b", character '/' at 2: " for the first record of the
// document whose name the export refuses, found with the export's own
// reader of the document block; empty when that reader refuses the block.
std::string badStyleName(const std::uint8_t* doc, std::size_t size) {
    // readDocumentHeader gets no size, so the length must be checked before it is called.
    if (size < hostdoc::DOCUMENT_HEADER_BYTES) return {};
    StyleTable table;
    try {
        table = readStyleTable(doc, size, readDocumentHeader(doc));
    } catch (const FilterError&) {
        return {};
    }
    const std::uint8_t* first = doc + table.firstRecord;
    // Each r is an index into table.offsets, and those offsets count from the first record, not
    // from the start of the block.
    for (const std::uint32_t r : table.exported) {
        const std::uint8_t* record = first + table.offsets[r];
        const ConstRecordView v(record);
        std::u16string name;
        // The name ends at its first zero unit or at nameBytes, whichever comes first. The i + 1
        // test drops an odd last byte: 5 bytes give the units at 0 and 2.
        for (std::size_t i = 0; i + 1 < v.nameBytes(); i += 2) {
            const auto unit = char16_t(loadU16(record + RECORD_FIXED_BYTES + i));
            if (unit == 0) break;
            name.push_back(unit);
        }
        // The search runs on the converted text, so the position reported counts its bytes from 1,
        // while the name itself is shown as UTF-8. The record number also counts from 1.
        std::string text = selectorText(name);
        if (std::size_t at = text.find_first_of(qm::STYLE_NAME_REFUSED); at != std::string::npos) {
            return "record " + std::to_string(r + 1) + ", style \"" + hostkit::toUtf8(name) + "\": character '" + text[at] +
                   "' at " + std::to_string(at + 1) + ": ";
        }
    }
    return {};
}

}  // namespace

std::string lookalike(const std::uint8_t* data, std::size_t size) {
    if (!data || size == 0) return {};
    {
        hostkit::ImportBlock header;
        // An empty string from the framing check means no complaint. This binary form is tried
        // before the text guesses.
        if (hostkit::checkImportFraming(data, size, hostkit::BlockCheck::exact, header).empty())
            return "an import output block (qmcss doc --block makes a document block of it)";
    }
    // Must precede the control-character scan: plain letters in UTF-16 carry zero bytes, which
    // that scan would take for binary data.
    const bool utf16 = size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF));
    if (utf16) return "UTF-16 text, perhaps CSS (qmcss import reads CSS)";
    std::size_t i = 0;
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) i = 3;
    const std::size_t start = i;
    for (; i < size; ++i) {
        const std::uint8_t c = data[i];
        // One control character other than tab, newline, carriage return or form feed is enough to
        // treat the data as a possible document block. Bytes from 0x80 up pass, so UTF-8 and ANSI
        // text both count as text.
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') return {};
        if (c == 0x7F) return {};
    }
    // Starts after a UTF-8 byte order mark, if there is one. Text that is blank to its end leaves
    // first equal to size and falls through to the CSS guess.
    std::size_t first = start;
    while (first < size && (data[first] == ' ' || data[first] == '\t' || data[first] == '\r' || data[first] == '\n')) ++first;
    if (first < size && (data[first] == '{' || data[first] == '['))
        return "JSON text (qmcss doc --json makes a document block of a list of styles)";
    return "text, perhaps CSS (qmcss import reads CSS)";
}

std::string describeResult(std::uint16_t code, Direction direction, const std::uint8_t* document, std::size_t size) {
    bool importing = direction == Direction::import;
    switch (code) {
    case FLT_OK: return "FLT_OK: the call succeeded";
    case FLT_ERR_INPUT:
        // Only an export has a document block to examine; for an import the bytes are not looked
        // at.
        return std::string("FLT_ERR_INPUT: ") +
               (importing ? "the CSS text is empty, unreadable or cannot be converted to the ANSI code page"
                          : whyDocumentRejected(document, size));
    case FLT_ERR_MEMORY: return "FLT_ERR_MEMORY: a global-memory block could not be allocated, grown or locked";
    case FLT_ERR_WRITE: return "FLT_ERR_WRITE: the CSS text could not be written";
    case FLT_ERR_GENERAL:
        return std::string("FLT_ERR_GENERAL: ") +
               (importing ? "the CSS text holds no rule the filter could read" : "the export failed");
    case FLT_ERR_VERSION: {
        // The version is the block's first two bytes, so it is quoted only when that many are
        // present.
        std::string found = document && size >= 2 ? " (it says " + std::to_string(loadU16(document)) + ")" : "";
        return "FLT_ERR_VERSION: the document format version" + found + " is newer than " +
               std::to_string(hostdoc::DOCUMENT_MAX_VERSION) + ", the newest the filter reads (" +
               std::to_string(hostdoc::DOCUMENT_MIN_VERSION) + " to " + std::to_string(hostdoc::DOCUMENT_MAX_VERSION) + ")";
    }
    case FLT_ERR_STYLENAME:
        // badStyleName may find nothing to name; its empty result then leaves just the general
        // sentence.
        return "FLT_ERR_STYLENAME: " + (document ? badStyleName(document, size) : std::string()) +
               "a style name holds one of # { } / @ \\ and cannot become a selector";
    default: return "unknown result code " + std::to_string(code);
    }
}

}  // namespace qmcss
