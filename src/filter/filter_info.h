// The filter description record the host reads from GetFilterInfo.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qm {

constexpr std::size_t FILTER_INFO_BYTES = 56;
constexpr std::uint32_t MIN_DOCUMENT_VERSION = 900;   // lowest format version QM_Export accepts
constexpr std::uint32_t MAX_DOCUMENT_VERSION = 1600;  // highest format version QM_Export accepts

// Layout (little-endian): 0 cbSize, 4 dwMinVersion, 8 dwMaxVersion,
// 12 dwFixed (1), 16..21 zero, 22 wFixed (u16, 47), 24..55 zero.
void fillFilterInfo(void* hostRecord);

}  // namespace qm
