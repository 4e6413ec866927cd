// How qmcss reaches the filter: the native tool links it in; the Windows
// tool loads qm16_css.dll by name and finds its functions by ordinal, as the
// host does.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace qmcss {

struct FilterApi {
    std::uint16_t(QM_STDCALL* importCss)(std::uintptr_t, std::uintptr_t, const char*, qm::platform::MemHandle*,
                                         std::uintptr_t, std::uintptr_t);  // ordinal 5
    std::uint16_t(QM_STDCALL* exportCss)(qm::platform::MemHandle, qm::platform::FileHandle, qm::platform::MemHandle*,
                                         const void*, std::uint32_t*);  // ordinal 6
    void(QM_STDCALL* filterInfo)(void*);                                // ordinal 7
};

// The filter's functions; throws std::runtime_error when they cannot be had.
const FilterApi& filterApi();

}  // namespace qmcss
