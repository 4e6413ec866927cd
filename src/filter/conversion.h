// The frame every conversion call runs in: show the wait cursor, build one
// work object from the call's arguments, run it, put the previous cursor
// back, destroy the work object, and return 0, the code of a FilterError, or
// 9 for any other exception. The cursor is restored and the work object
// destroyed on every path, also when building the work object fails.
#pragma once

#include <memory>

#include "base/result.h"
#include "platform/platform.h"

namespace qm {

template <class Work, class... Args>
ResultCode runConversion(Args... args) noexcept {
    platform::CursorHandle previous = platform::showWaitCursor();
    ResultCode code = FLT_OK;
    std::unique_ptr<Work> work;
    try {
        work = std::make_unique<Work>(args...);
        work->run();
    } catch (const FilterError& e) {
        code = e.code();
    } catch (...) {
        code = FLT_ERR_GENERAL;
    }
    platform::restoreCursor(previous);
    work.reset();
    return code;
}

}  // namespace qm
