// How a host program reaches the filter: linked in (filter_api_linked.cpp),
// or loaded from qm16_css.dll by name with its functions found by ordinal,
// as the host does (filter_api_library.cpp). A program links one of the two.
// The functions' types and ordinals are the public header's.
#pragma once

#include "qm16_css.h"

namespace hostkit {

struct FilterApi {
    QM16_IMPORT_PROC importCss;       // QM16_ORDINAL_IMPORT
    QM16_EXPORT_PROC exportCss;       // QM16_ORDINAL_EXPORT
    QM16_FILTERINFO_PROC filterInfo;  // QM16_ORDINAL_FILTERINFO
};

// The filter's functions; throws std::runtime_error when they cannot be had.
const FilterApi& filterApi();

// The three functions of a DLL loaded by name and found by ordinal, as the
// host finds them (filter_api_module.cpp, Windows only); throws
// std::runtime_error naming the module and the ordinal it lacks.
FilterApi loadFilterApi(const char* module);

}  // namespace hostkit
