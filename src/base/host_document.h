// The host document block that the export reads: its header, the named
// sections and fixed-head entries in front of the style table, and the
// style table chunk and head. All integers little-endian. The export's
// reader, the description record and the host kit take these numbers from
// here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qm16_css.h"

namespace qm::hostdoc {

// The header is 14 bytes: version (u16), sectionCount (u16), sectionOffset
// (u32), entryCount (u16), entryOffset (u32). A block must be larger than
// its header to hold anything at all, so a block of 14 bytes or less is
// rejected outright.
constexpr std::size_t DOCUMENT_HEADER_BYTES = 14;
constexpr std::size_t HEADER_VERSION_OFFSET = 0;
constexpr std::size_t HEADER_SECTION_COUNT_OFFSET = 2;
constexpr std::size_t HEADER_SECTION_OFFSET_OFFSET = 4;
constexpr std::size_t HEADER_ENTRY_COUNT_OFFSET = 8;
constexpr std::size_t HEADER_ENTRY_OFFSET_OFFSET = 10;
// Format versions the filter understands (the host's own numbering), both
// inclusive, as the public header gives them; the description record
// announces the same range.
constexpr std::uint16_t DOCUMENT_MIN_VERSION = QM16_MIN_DOCUMENT_VERSION;
constexpr std::uint16_t DOCUMENT_MAX_VERSION = QM16_MAX_DOCUMENT_VERSION;
// A named section starts with nameLength (u16) and sectionType (u16); its
// name of nameLength units and one zero unit follow from offset 4, then the
// u32 dataLength, so the section's data starts 10 + 2 * nameLength bytes in.
constexpr std::size_t SECTION_LEAD_BYTES = 4;
constexpr std::size_t SECTION_FIXED_BYTES = 10;
constexpr std::size_t SECTION_DATA_LENGTH_OFFSET = 6;  // plus 2 * nameLength
constexpr std::uint16_t SECTION_TYPE_REQUIRED = 2;
// A fixed-head entry has a 36-byte head with its u32 data length at 22; the
// data follows the head.
constexpr std::size_t FIXED_ENTRY_HEAD_BYTES = 36;
constexpr std::size_t FIXED_ENTRY_DATA_LENGTH_OFFSET = 22;
// The style table chunk: an uninterpreted u32, then chunkLength; the table
// head starts right after them. A table of 48 bytes or less holds no style.
constexpr std::size_t CHUNK_LEAD_BYTES = 8;
constexpr std::size_t CHUNK_LENGTH_OFFSET = 4;
constexpr std::uint32_t CHUNK_MIN_STYLED_LENGTH = 49;
// The table head is read up to styleCount, the u16 at offset 32.
constexpr std::size_t HEAD_LENGTH_OFFSET = 0;
constexpr std::size_t HEAD_LEAD1_OFFSET = 28;
constexpr std::size_t HEAD_LEAD2_OFFSET = 30;
constexpr std::size_t HEAD_STYLE_COUNT_OFFSET = 32;
constexpr std::size_t HEAD_READ_BYTES = 34;
// A record is never shorter than its 274-byte fixed part plus its name
// (RECORD_FIXED_BYTES and nameBytes, host_record.h).

}  // namespace qm::hostdoc
