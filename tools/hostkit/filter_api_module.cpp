// A filter DLL loaded by name, its functions found by ordinal (5, 6, 7), as
// the host loads qm16_css.dll. The shipped DLL and the fault-injection test
// build are reached the same way.
#include <stdexcept>
#include <string>

#include "hostkit/filter_api.h"

namespace hostkit {

namespace {
template <class Fn>
Fn procedure(const char* module, int ordinal) {
    void* p = qm::platform::libraryProcedure(module, ordinal);
    if (!p) throw std::runtime_error("cannot load ordinal " + std::to_string(ordinal) + " of " + module);
    return reinterpret_cast<Fn>(p);
}
}  // namespace

FilterApi loadFilterApi(const char* module) {
    return FilterApi{procedure<decltype(FilterApi::importCss)>(module, 5),
                     procedure<decltype(FilterApi::exportCss)>(module, 6),
                     procedure<decltype(FilterApi::filterInfo)>(module, 7)};
}

}  // namespace hostkit
