// The filter description record the host reads from GetFilterInfo.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qm16_css.h"

namespace qm {

// The record's size as the public header gives it to the host.
constexpr std::size_t FILTER_INFO_BYTES = QM16_FILTERINFO_SIZE;

// Layout (little-endian): 0 cbSize, 4 dwMinVersion, 8 dwMaxVersion (the
// document versions QM_Export accepts, base/host_document.h),
// 12 dwFixed (1), 16..21 zero, 22 wFixed (u16, 47), 24..55 zero.
void fillFilterInfo(void* hostRecord);

// The header's struct has this layout.
static_assert(sizeof(QM16_FILTERINFO) == FILTER_INFO_BYTES);
static_assert(offsetof(QM16_FILTERINFO, dwMinVersion) == 4 && offsetof(QM16_FILTERINFO, dwMaxVersion) == 8 &&
              offsetof(QM16_FILTERINFO, dwFixed) == 12 && offsetof(QM16_FILTERINFO, wFixed) == 22);

}  // namespace qm
