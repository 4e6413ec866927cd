// The filter loaded from qm16_css_faults.dll by ordinal, as the host loads
// qm16_css.dll: the host kit's calls (reliability/host_calls.h) reach the
// test build through this.
#include "dll/faults/fault_plan.h"
#include "hostkit/filter_api.h"

namespace hostkit {

const FilterApi& filterApi() {
    static const FilterApi api = loadFilterApi(qm::test::FAULTS_DLL);
    return api;
}

}  // namespace hostkit
