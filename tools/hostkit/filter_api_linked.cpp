// The filter linked into the program.
#include "hostkit/filter_api.h"

#include "filter/exports.h"

namespace hostkit {

const FilterApi& filterApi() {
    static const FilterApi api{&QM_Import, &QM_Export, &GetFilterInfo};
    return api;
}

}  // namespace hostkit
