// Host stand-in services of the Windows layer: loading the filter DLL the
// way the host does, binary standard output for CR LF text, threads and
// guarded pages for the tests.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>

#include "platform/host_standin.h"
#include "platform/platform.h"

namespace qm::platform {

void* libraryProcedure(const char* module, int ordinal) {
    HMODULE library = LoadLibraryA(module);
    if (!library) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(ordinal)));
}

void useBinaryStandardOutput() { _setmode(_fileno(stdout), _O_BINARY); }

unsigned long processId() { return GetCurrentProcessId(); }

namespace {

struct ThreadJob {
    void (*job)(void*);
    void* arg;
};

DWORD WINAPI runJob(LPVOID p) {
    auto* j = static_cast<ThreadJob*>(p);
    j->job(j->arg);
    return 0;
}

}  // namespace

bool runOnThreadWithStack(std::size_t stackBytes, void (*job)(void*), void* arg) {
    ThreadJob j{job, arg};
    HANDLE thread = CreateThread(nullptr, stackBytes, &runJob, &j, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread) return false;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return true;
}

void* guardedPage(std::size_t* pageBytes) {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const std::size_t page = info.dwPageSize;
    auto* base = static_cast<char*>(VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (!base) return nullptr;
    DWORD old = 0;
    if (!VirtualProtect(base + page, page, PAGE_NOACCESS, &old)) {
        VirtualFree(base, 0, MEM_RELEASE);
        return nullptr;
    }
    if (pageBytes) *pageBytes = page;
    return base;
}

void releaseGuardedPage(void* page) {
    if (page) VirtualFree(page, 0, MEM_RELEASE);
}

}  // namespace qm::platform
