// A filter DLL loaded by name, its functions found by ordinal, as
// the host loads qm16_css.dll. The shipped DLL and the fault-injection test
// build are reached the same way.
#include <stdexcept>
#include <string>

#include "hostkit/filter_api.h"
#include "platform/host_standin.h"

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
    return FilterApi{procedure<QM16_IMPORT_PROC>(module, QM16_ORDINAL_IMPORT),
                     procedure<QM16_EXPORT_PROC>(module, QM16_ORDINAL_EXPORT),
                     procedure<QM16_FILTERINFO_PROC>(module, QM16_ORDINAL_FILTERINFO)};
}

}  // namespace hostkit
