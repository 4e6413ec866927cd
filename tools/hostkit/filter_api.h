// How a host program reaches the filter: linked in (filter_api_linked.cpp),
// or loaded from qm16_css.dll by name with its functions found by ordinal,
// as the host does (filter_api_library.cpp). A program links one of the two.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace hostkit {

struct FilterApi {
    std::uint16_t(QM_STDCALL* importCss)(std::uintptr_t, std::uintptr_t, const char*, qm::platform::MemHandle*,
                                         std::uintptr_t, std::uintptr_t);  // ordinal 5
    std::uint16_t(QM_STDCALL* exportCss)(qm::platform::MemHandle, qm::platform::FileHandle, qm::platform::MemHandle*,
                                         const void*, std::uint32_t*);  // ordinal 6
    void(QM_STDCALL* filterInfo)(void*);                                // ordinal 7
};

// The filter's functions; throws std::runtime_error when they cannot be had.
const FilterApi& filterApi();

// The three functions of a DLL loaded by name and found by ordinal, as the
// host finds them (filter_api_module.cpp, Windows only); throws
// std::runtime_error naming the module and the ordinal it lacks.
FilterApi loadFilterApi(const char* module);

}  // namespace hostkit
