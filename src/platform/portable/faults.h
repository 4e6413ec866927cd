// Fault injection shared by the portable layer's sources (not for callers
// outside this folder; they use stand_in.h).
#pragma once

#include "platform/portable/stand_in.h"

namespace qm::platform::standin::detail {

// Counts one call of a kind and says whether an armed fault fires for it.
bool faultFires(Call kind);

}  // namespace qm::platform::standin::detail
