// Every bound the import puts on its input and on what it builds, each with
// the reason it exists. Nothing else in the import hard-codes a size.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

namespace qm::importlimits {

// A record is assembled in a buffer of this size at first, which a larger
// record makes grow (records are mostly well under a kilobyte); finished
// records are kept packed (packed_records.h) and go into the output block
// at the end, which is then allocated once, with its exact size.
constexpr std::size_t RECORD_BUFFER_BYTES = 4096;

// nameBytes is a u16: a name whose UTF-16 form, zero unit included, is
// longer than this produces no record rather than a truncated length.
constexpr std::size_t MAX_NAME_BYTES = 0xFFFF;

// The code-page conversions take their lengths as int, so a text is
// converted only while its units, the zero unit included, fit an int.
constexpr std::size_t MAX_TEXT_UNITS = static_cast<std::size_t>(INT_MAX);

// blockSize and recordLength are u32: the output block cannot grow past
// what blockSize can say.
constexpr std::size_t MAX_BLOCK_BYTES = UINT32_MAX;

// UTF-16 text is scanned for its zero unit in pieces that never cross a
// boundary of this many bytes, so that each piece lies in one memory page
// and a single readability check covers it.
constexpr std::size_t READ_CHECK_SPAN = 4096;

}  // namespace qm::importlimits
