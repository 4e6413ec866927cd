// Messages for the filter's result codes.
#include "messages.h"

#include "base/host_document.h"
#include "base/host_record.h"
#include "base/result.h"

namespace qmcss {

using namespace qm;

namespace {

// Says which of the document block's header checks fails, in the order the
// filter makes them; the walk to the style table is reported as a whole.
std::string whyDocumentRejected(const std::uint8_t* doc, std::size_t size) {
    if (!doc) return "the document block is missing or unreadable";
    const std::string header = std::to_string(hostdoc::DOCUMENT_HEADER_BYTES);
    const std::string lowest = std::to_string(hostdoc::DOCUMENT_MIN_VERSION);
    if (size <= hostdoc::DOCUMENT_HEADER_BYTES)
        return "the document block is too short (" + std::to_string(size) + " bytes, more than " + header + " needed)";
    std::uint16_t version = loadU16(doc);
    if (version < hostdoc::DOCUMENT_MIN_VERSION)
        return "the document format version " + std::to_string(version) + " is below " + lowest;
    if (loadU16(doc + 2) == 0) return "the document block has no named sections";
    if (loadU32(doc + 4) < hostdoc::DOCUMENT_HEADER_BYTES) return "the document block's first section starts inside its header";
    return "the document block's sections, style table or records are malformed or run past its end";
}

}  // namespace

std::string describeResult(std::uint16_t code, Direction direction, const std::uint8_t* document, std::size_t size) {
    bool importing = direction == Direction::import;
    switch (code) {
    case FLT_OK: return "FLT_OK: the call succeeded";
    case FLT_ERR_INPUT:
        return std::string("FLT_ERR_INPUT: ") +
               (importing ? "the CSS text is empty, unreadable or cannot be converted to the ANSI code page"
                          : whyDocumentRejected(document, size));
    case FLT_ERR_MEMORY: return "FLT_ERR_MEMORY: a global-memory block could not be allocated, grown or locked";
    case FLT_ERR_WRITE: return "FLT_ERR_WRITE: the CSS text could not be written";
    case FLT_ERR_GENERAL:
        return std::string("FLT_ERR_GENERAL: ") +
               (importing ? "the CSS text holds no rule the filter could read" : "the export failed");
    case FLT_ERR_VERSION:
        return "FLT_ERR_VERSION: the document block is newer than format version " +
               std::to_string(hostdoc::DOCUMENT_MAX_VERSION);
    case FLT_ERR_STYLENAME:
        return "FLT_ERR_STYLENAME: a style name holds one of # { } / @ \\ and cannot become a selector";
    default: return "unknown result code " + std::to_string(code);
    }
}

}  // namespace qmcss
