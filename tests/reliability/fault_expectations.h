// What a call must give when the n-th platform call of a kind fails: the
// table of the fault sweeps, shared by the sweep with the filter linked in
// (reliability/fault_sweep_test.cpp) and the sweep through the test build
// of the DLL (dll/faults/dll_fault_sweep_test.cpp), so that the two cannot
// disagree.
#pragma once

#include "base/result.h"
#include "platform/faults.h"

namespace qm::test {

using FaultKind = platform::faults::Call;

inline constexpr FaultKind ALL_FAULT_KINDS[] = {FaultKind::alloc,    FaultKind::realloc, FaultKind::lock,
                                                FaultKind::write,    FaultKind::shortWrite, FaultKind::truncate,
                                                FaultKind::toWide,   FaultKind::toAnsi,  FaultKind::fromUtf8};

// Its code, and whether its output is that of the run without faults.
struct Expected {
    ResultCode code;
    bool cleanOutput = false;
};

inline Expected importExpected(FaultKind kind) {
    switch (kind) {
    // The text cannot be brought into the ANSI code page.
    case FaultKind::toAnsi: case FaultKind::fromUtf8: return {FLT_ERR_INPUT};
    // A face name that cannot be widened keeps an empty wide form; the
    // import goes on (the block differs, and passes its validator).
    case FaultKind::toWide: return {FLT_OK};
    default: return {FLT_ERR_MEMORY};
    }
}

// The first lock an export takes is the one of the host's document, which
// is a fault of the input. A style name whose conversion fails once is
// measured and converted again; when that fails too, the export has no
// code of its own for it.
inline Expected exportExpected(FaultKind kind, int n, bool persistent) {
    switch (kind) {
    case FaultKind::write: case FaultKind::shortWrite: case FaultKind::truncate: return {FLT_ERR_WRITE};
    case FaultKind::lock: return {n == 1 ? FLT_ERR_INPUT : FLT_ERR_MEMORY};
    case FaultKind::toAnsi: return persistent ? Expected{FLT_ERR_GENERAL} : Expected{FLT_OK, true};
    default: return {FLT_ERR_MEMORY};
    }
}

// The kinds each direction makes calls of, which a sweep must reach. The
// import makes no growth, write or cut; the export widens nothing and
// decodes no UTF-8.
inline constexpr FaultKind IMPORT_KINDS[] = {FaultKind::alloc, FaultKind::lock, FaultKind::toWide, FaultKind::toAnsi,
                                             FaultKind::fromUtf8};
inline constexpr FaultKind EXPORT_KINDS[] = {
    FaultKind::alloc, FaultKind::realloc, FaultKind::lock, FaultKind::write, FaultKind::shortWrite, FaultKind::truncate,
    FaultKind::toAnsi};

}  // namespace qm::test
