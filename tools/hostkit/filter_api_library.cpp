// The filter loaded from qm16_css.dll by ordinal, as the host loads it.
#include "hostkit/filter_api.h"

namespace hostkit {

const FilterApi& filterApi() {
    static const FilterApi api = loadFilterApi("qm16_css.dll");
    return api;
}

}  // namespace hostkit
