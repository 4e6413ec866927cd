// Runs a function on a thread with a small stack (1 MB) and returns its
// result. A conversion that recursed on the depth of its input would run
// out of stack on the hostile inputs long before it ran out of input.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace qm::test {

constexpr std::size_t SMALL_STACK_BYTES = std::size_t(1) << 20;

template <class F>
auto onSmallStack(F f) -> decltype(f()) {
    using Result = decltype(f());
    struct Job {
        F* f;
        std::optional<Result> result;
        static void run(Job* job) { job->result.emplace((*job->f)()); }
#ifdef _WIN32
        static DWORD WINAPI threadProc(LPVOID p) {
            run(static_cast<Job*>(p));
            return 0;
        }
#endif
    } job{&f, std::nullopt};
#ifdef _WIN32
    HANDLE thread = CreateThread(nullptr, SMALL_STACK_BYTES, &Job::threadProc, &job, STACK_SIZE_PARAM_IS_A_RESERVATION,
                                 nullptr);
    if (!thread) throw std::runtime_error("cannot start a thread");
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
#else
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, SMALL_STACK_BYTES);
    pthread_t thread;
    auto proc = [](void* p) -> void* {
        Job::run(static_cast<Job*>(p));
        return nullptr;
    };
    const int failed = pthread_create(&thread, &attr, proc, &job);
    pthread_attr_destroy(&attr);
    if (failed) throw std::runtime_error("cannot start a thread");
    pthread_join(thread, nullptr);
#endif
    return std::move(*job.result);
}

}  // namespace qm::test
