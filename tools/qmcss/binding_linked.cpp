// The filter linked into the tool.
#include "binding.h"

#include "filter/exports.h"

namespace qmcss {

const FilterApi& filterApi() {
    static const FilterApi api{&QM_Import, &QM_Export, &GetFilterInfo};
    return api;
}

}  // namespace qmcss
