// The exported entry points: each builds its work object inside the
// conversion frame and returns its result code.
#include "filter/exports.h"

#include <cstring>

#include "export/exporter.h"
#include "filter/conversion.h"
#include "filter/filter_info.h"
#include "filter/host_record.h"
#include "import/importer.h"

namespace qm {

void fillFilterInfo(void* hostRecord) {
    if (!hostRecord || !platform::canRead(hostRecord, 4)) return;
    std::uint8_t local[FILTER_INFO_BYTES] = {};
    storeU32(local + 4, MIN_DOCUMENT_VERSION);
    storeU32(local + 8, MAX_DOCUMENT_VERSION);
    storeU32(local + 12, 1);
    storeU16(local + 22, 47);
    std::uint32_t n = loadU32(static_cast<const std::uint8_t*>(hostRecord));
    if (n > FILTER_INFO_BYTES) n = FILTER_INFO_BYTES;
    storeU32(local, n);
    if (n < 4 || !platform::canWrite(hostRecord, n)) return;
    std::memcpy(hostRecord, local, n);
}

}  // namespace qm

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
