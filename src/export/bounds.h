// Every fixed size and bound of the export in one place, each with its
// reason: the host document block's layout, the host-info block, the text
// buffer and its flush threshold, and the largest output the export can
// count. The document reader, the writer and the exporter take their
// numbers from here and nowhere else.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qm::exportbounds {

// ---- Host document block ---------------------------------------------------
// The header is 14 bytes; a block must be larger than its header to hold
// anything at all, so a block of 14 bytes or less is rejected outright.
constexpr std::size_t DOCUMENT_HEADER_BYTES = 14;
// Format versions the filter understands (the host's own numbering).
constexpr std::uint16_t DOCUMENT_MIN_VERSION = 900;
constexpr std::uint16_t DOCUMENT_MAX_VERSION = 1600;
// A named section starts with nameLength (u16) and sectionType (u16); its
// name of nameLength units and one zero unit follow from offset 4, then the
// u32 dataLength, so the section's data starts 10 + 2 * nameLength bytes in.
constexpr std::size_t SECTION_LEAD_BYTES = 4;
constexpr std::size_t SECTION_FIXED_BYTES = 10;
constexpr std::size_t SECTION_DATA_LENGTH_OFFSET = 6;  // plus 2 * nameLength
constexpr std::uint16_t SECTION_TYPE_REQUIRED = 2;
// A fixed-head entry has a 36-byte head with its u32 data length at 22.
constexpr std::size_t ENTRY_HEAD_BYTES = 36;
constexpr std::size_t ENTRY_DATA_LENGTH_OFFSET = 22;
// The style table chunk: an uninterpreted u32, then chunkLength; the table
// head starts right after them. A table of 48 bytes or less holds no style.
constexpr std::size_t CHUNK_LEAD_BYTES = 8;
constexpr std::uint32_t CHUNK_MIN_STYLED_LENGTH = 49;
// The table head is read up to styleCount, the u16 at offset 32.
constexpr std::size_t HEAD_LENGTH_OFFSET = 0;
constexpr std::size_t HEAD_LEAD1_OFFSET = 28;
constexpr std::size_t HEAD_LEAD2_OFFSET = 30;
constexpr std::size_t HEAD_STYLE_COUNT_OFFSET = 32;
constexpr std::size_t HEAD_READ_BYTES = 34;
// A record is never shorter than its 274-byte fixed part plus its name
// (RECORD_FIXED_BYTES and nameBytes, host_record.h); the walk checks that
// before it trusts recordLength to step to the next record.

// ---- Host-info block -------------------------------------------------------
// The optional fourth argument of QM_Export points to a host block of this
// size; the export only tests that it is readable and never reads it.
constexpr std::size_t HOST_INFO_BYTES = 450;

// ---- Text writer -----------------------------------------------------------
// Text collects in a fixed buffer and goes to the sink once the buffer holds
// this much after a rule, so that the sink is called once per several
// kilobytes and not once per piece.
constexpr std::uint32_t TEXT_BUFFER_BYTES = 8000;
constexpr std::uint32_t FLUSH_THRESHOLD_BYTES = 6000;

// ---- Output size -----------------------------------------------------------
// The byte count goes back to the host as a 32-bit value, and the memory
// block holds the text plus one zero byte in a 32-bit size, so the text can
// be at most this long.
constexpr std::uint32_t MAX_OUTPUT_BYTES = 0xFFFFFFFEu;

}  // namespace qm::exportbounds
