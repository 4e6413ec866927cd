// CssExporter: the work object behind QM_Export, for one call.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace qm {

class CssExporter {
public:
    CssExporter(platform::MemHandle hDocument, platform::FileHandle hFile, platform::MemHandle* phText,
                const void* pHostInfo, std::uint32_t* pcbWritten);
    ~CssExporter();
    CssExporter(const CssExporter&) = delete;
    CssExporter& operator=(const CssExporter&) = delete;

    // Performs the whole export; raises FilterError on failure.
    void run();

    // (private members are added by the export implementation)
};

}  // namespace qm
