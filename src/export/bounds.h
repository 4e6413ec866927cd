// Every fixed size and bound of the export in one place, each with its
// reason: the host document block's layout, the host-info block, the text
// buffer and its flush threshold, and the largest output the export can
// count. The document reader, the writer and the exporter take their
// numbers from here and nowhere else.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/host_document.h"

namespace qm::exportbounds {

// ---- Host document block ---------------------------------------------------
// The block's layout (header, sections, fixed-head entries, style table
// chunk and head, the accepted versions) is the host's: base/host_document.h.
using namespace hostdoc;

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
