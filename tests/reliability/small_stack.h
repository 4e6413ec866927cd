// Runs a function on a thread with a small stack (1 MB) and returns its
// result. A conversion that recursed on the depth of its input would run
// out of stack on the hostile inputs long before it ran out of input.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>

#include "platform/host_standin.h"
#include "platform/platform.h"

namespace qm::test {

constexpr std::size_t SMALL_STACK_BYTES = std::size_t(1) << 20;

template <class F>
auto onSmallStack(F f) -> decltype(f()) {
    using Result = decltype(f());
    struct Task {
        F* f;
        std::optional<Result> result;
        static void run(void* p) {
            auto* job = static_cast<Task*>(p);
            job->result.emplace((*job->f)());
        }
    } job{&f, std::nullopt};
    if (!platform::runOnThreadWithStack(SMALL_STACK_BYTES, &Task::run, &job))
        throw std::runtime_error("cannot start a thread");
    return std::move(*job.result);
}

}  // namespace qm::test
