// The filter loaded from qm16_css_faults.dll by ordinal, as the host loads
// qm16_css.dll: the host kit's calls (reliability/host_calls.h) reach the
// test build through this.
#include <stdexcept>
#include <string>

#include "dll/faults/fault_plan.h"
#include "hostkit/filter_api.h"

namespace hostkit {

namespace {
template <class Fn>
Fn procedure(int ordinal) {
    void* p = qm::platform::libraryProcedure(qm::test::FAULTS_DLL, ordinal);
    if (!p) throw std::runtime_error("cannot load ordinal " + std::to_string(ordinal) + " of " + qm::test::FAULTS_DLL);
    return reinterpret_cast<Fn>(p);
}
}  // namespace

const FilterApi& filterApi() {
    static const FilterApi api{procedure<decltype(FilterApi::importCss)>(5),
                               procedure<decltype(FilterApi::exportCss)>(6),
                               procedure<decltype(FilterApi::filterInfo)>(7)};
    return api;
}

}  // namespace hostkit
