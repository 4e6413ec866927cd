// The exported entry points: each builds its work object inside the
// conversion frame and returns its result code.
#include "filter/exports.h"

#include "export/exporter.h"
#include "filter/conversion.h"
#include "filter/filter_info.h"
#include "import/importer.h"

extern "C" {

std::uint16_t QM_STDCALL QM_Import(std::uintptr_t reserved1, std::uintptr_t reserved2, const char* pszText,
                                   qm::platform::MemHandle* phStyles, std::uintptr_t reserved5,
                                   std::uintptr_t reserved6) {
    return qm::runConversion<qm::CssImporter>(reserved1, reserved2, pszText, phStyles, reserved5, reserved6);
}

std::uint16_t QM_STDCALL QM_Export(qm::platform::MemHandle hDocument, qm::platform::FileHandle hFile,
                                   qm::platform::MemHandle* phText, const void* pHostInfo,
                                   std::uint32_t* pcbWritten) {
    return qm::runConversion<qm::CssExporter>(hDocument, hFile, phText, pHostInfo, pcbWritten);
}

void QM_STDCALL GetFilterInfo(void* pInfo) { qm::fillFilterInfo(pInfo); }
}
