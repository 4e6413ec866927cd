// The exported entry points: each builds its work object inside the
// conversion frame and returns its result code.
#include "filter/exports.h"

#include "export/exporter.h"
#include "filter/conversion.h"
#include "filter/filter_info.h"
#include "import/importer.h"

extern "C" {

QM16_RESULT QM16_CALL QM_Import(QM16_UINT_PTR reserved1, QM16_UINT_PTR reserved2, const char* pszText,
                                QM16_HGLOBAL* phStyles, QM16_UINT_PTR reserved5, QM16_UINT_PTR reserved6) {
    return qm::runConversion<qm::CssImporter>(reserved1, reserved2, pszText, phStyles, reserved5, reserved6);
}

QM16_RESULT QM16_CALL QM_Export(QM16_HGLOBAL hDocument, QM16_HANDLE hFile, QM16_HGLOBAL* phText,
                                const void* pHostInfo, QM16_UINT* pcbWritten) {
    return qm::runConversion<qm::CssExporter>(hDocument, hFile, phText, pHostInfo, pcbWritten);
}

void QM16_CALL GetFilterInfo(void* pInfo) { qm::fillFilterInfo(pInfo); }
}
