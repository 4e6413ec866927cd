// Fuzzes QM_Import with the input as ANSI text and behind each byte-order
// mark (UTF-16 little- and big-endian, UTF-8). Every success must hand over
// a valid import output block; every failure a code of its own, with
// nothing stored. The ANSI run is then repeated with one of its platform
// calls failing, picked from the input, which must give 3.
//
// Each text lies in a heap buffer of exactly its size, so that the
// sanitizer sees any read past its terminating zero.
#include "filter/exports.h"
#include "fuzz_common.h"
#include "platform/host_standin.h"

namespace {

namespace platform = qm::platform;
namespace faults = qm::platform::faults;
using faults::Call;

// A handle value no allocation returns, to see whether one was stored.
platform::MemHandle untouched() { return reinterpret_cast<platform::MemHandle>(std::uintptr_t(0x5A5A5A50)); }

// Imports text; with a plan, its fault is armed for the import alone and
// must fire and give 3.
// The platform calls the import made are left in *counts.
std::uint16_t importOnce(const std::vector<std::uint8_t>& text, const fuzz::FaultPlan* plan = nullptr,
                         fuzz::CallCounts* counts = nullptr) {
    const std::vector<std::uint8_t> before = text;
    platform::MemHandle out = untouched();
    platform::CursorHandle cursor = platform::currentCursor();
    if (plan) fuzz::arm(*plan); else faults::resetFaults();
    std::uint16_t code = QM_Import(0, 0, reinterpret_cast<const char*>(text.data()), &out, 0, 0);
    if (counts) *counts = fuzz::countCalls();
    if (plan) {
        if (faults::faultsFired(plan->kind) == 0) fuzz::die("the planned fault did not fire");
        faults::resetFaults();
        if (code != 3) fuzz::die("a failed platform call did not give 3:", std::to_string(code));
    }
    if (platform::currentCursor() != cursor) fuzz::die("cursor not restored");
    if (text != before) fuzz::die("the import wrote to the host's text");
    if (code == 0) {
        if (out == untouched() || !out) fuzz::die("success without a block");
        fuzz::checkImportBlock(fuzz::takeBlock(out));
    } else {
        if (out != untouched()) fuzz::die("a failed import stored a block");
        if (code != 1 && code != 9 && !plan) fuzz::die("unexpected import code", std::to_string(code));
    }
    fuzz::checkNothingLeft();
    return code;
}

// The mark, the bytes and zeros behind them, in a buffer of exactly that size.
std::vector<std::uint8_t> framed(std::initializer_list<std::uint8_t> mark, const std::uint8_t* data, std::size_t size,
                                 std::size_t zeros) {
    std::vector<std::uint8_t> text;
    text.reserve(mark.size() + size + zeros);
    text.assign(mark);
    text.insert(text.end(), data, data + size);
    text.insert(text.end(), zeros, 0);
    text.shrink_to_fit();
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t even = size & ~std::size_t(1);
    // ANSI text that happens to start with the bytes of a byte-order mark is
    // read as UTF-16, so it gets enough zeros for a zero unit as well.
    const std::vector<std::uint8_t> ansi = framed({}, data, size, 3);
    fuzz::CallCounts counts;
    importOnce(ansi, nullptr, &counts);
    fuzz::FaultPlan plan;
    const bool faultable =
        fuzz::planFault(fuzz::hashOf(data, size), counts, {Call::alloc, Call::realloc, Call::lock}, plan);
    importOnce(framed({0xFF, 0xFE}, data, even, 2));
    importOnce(framed({0xFE, 0xFF}, data, even, 2));
    importOnce(framed({0xEF, 0xBB, 0xBF}, data, size, 1));
    if (faultable) importOnce(ansi, &plan);
    return 0;
}
