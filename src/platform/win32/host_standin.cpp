// Host stand-in services of the Windows layer: loading the filter DLL the
// way the host does, and binary standard output for CR LF text.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>

#include "platform/platform.h"

namespace qm::platform {

void* libraryProcedure(const char* module, int ordinal) {
    HMODULE library = LoadLibraryA(module);
    if (!library) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(ordinal)));
}

void useBinaryStandardOutput() { _setmode(_fileno(stdout), _O_BINARY); }

}  // namespace qm::platform
