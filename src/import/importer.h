// CssImporter: the work object behind QM_Import, for one call.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace qm {

class CssImporter {
public:
    CssImporter(std::uintptr_t reserved1, std::uintptr_t reserved2, const char* pszText,
                platform::MemHandle* phStyles, std::uintptr_t reserved5, std::uintptr_t reserved6);
    ~CssImporter();
    CssImporter(const CssImporter&) = delete;
    CssImporter& operator=(const CssImporter&) = delete;

    // Performs the whole import; raises FilterError on failure.
    void run();

    // (private members are added by the import implementation)
};

}  // namespace qm
