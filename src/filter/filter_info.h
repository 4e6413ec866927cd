// The filter description record the host reads from GetFilterInfo.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qm {

constexpr std::size_t FILTER_INFO_BYTES = 56;

// Layout (little-endian): 0 cbSize, 4 dwMinVersion, 8 dwMaxVersion (the
// document versions QM_Export accepts, base/host_document.h),
// 12 dwFixed (1), 16..21 zero, 22 wFixed (u16, 47), 24..55 zero.
void fillFilterInfo(void* hostRecord);

}  // namespace qm
