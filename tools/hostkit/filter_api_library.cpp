// The filter loaded from qm16_css.dll by ordinal, as the host loads it.
#include <stdexcept>

#include "hostkit/filter_api.h"

namespace hostkit {

namespace {
constexpr const char* kModule = "qm16_css.dll";

template <class Fn>
Fn procedure(int ordinal) {
    void* p = qm::platform::libraryProcedure(kModule, ordinal);
    if (!p) throw std::runtime_error(std::string("cannot load ordinal ") + std::to_string(ordinal) + " of " + kModule);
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
