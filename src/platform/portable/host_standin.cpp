// Host stand-in services of the portable layer: there are no libraries to
// load (the filter is linked in), standard output is always binary, and
// threads and pages come from POSIX.
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/host_standin.h"
#include "platform/platform.h"

namespace qm::platform {

void* libraryProcedure(const char*, int) { return nullptr; }

void useBinaryStandardOutput() {}

unsigned long processId() { return static_cast<unsigned long>(getpid()); }

namespace {

struct ThreadJob {
    void (*job)(void*);
    void* arg;
};

void* runJob(void* p) {
    auto* j = static_cast<ThreadJob*>(p);
    j->job(j->arg);
    return nullptr;
}

}  // namespace

bool runOnThreadWithStack(std::size_t stackBytes, void (*job)(void*), void* arg) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_attr_setstacksize(&attr, stackBytes);
    ThreadJob j{job, arg};
    pthread_t thread;
    const int failed = pthread_create(&thread, &attr, &runJob, &j);
    pthread_attr_destroy(&attr);
    if (failed) return false;
    pthread_join(thread, nullptr);
    return true;
}

void* guardedPage(std::size_t* pageBytes) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* base = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return nullptr;
    if (mprotect(static_cast<char*>(base) + page, page, PROT_NONE) != 0) {
        munmap(base, 2 * page);
        return nullptr;
    }
    if (pageBytes) *pageBytes = page;
    return base;
}

void releaseGuardedPage(void* page) {
    if (page) munmap(page, 2 * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
}

}  // namespace qm::platform
