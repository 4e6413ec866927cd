// Fuzzes QM_Export with the input read two ways: as a whole host document
// block, and as the style records of a well-formed document built around
// them (so that mutations reach the record mapping without first having to
// get the header and the section walk right). Each block is exported
// through the memory sink and through the file sink, which must agree;
// every success must give text in the writer's layout; every failure a code
// of its own, with nothing handed over; the host's block is never changed
// and never left locked. The memory export is then repeated with one of its
// platform calls failing, picked from the input.
#include <algorithm>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "filter/exports.h"
#include "fuzz_common.h"
#include "platform/portable/stand_in.h"
#include "platform/host_standin.h"

namespace {

namespace platform = qm::platform;
namespace faults = qm::platform::faults;
using faults::Call;

platform::MemHandle untouched() { return reinterpret_cast<platform::MemHandle>(std::uintptr_t(0x5A5A5A50)); }
constexpr std::uint32_t kUntouchedCount = 0xDEADBEEF;

// One in-memory file for the whole run: opening and reading back a real
// file for every input would cost more than the export itself.
int outputDescriptor() {
    static const int fd = [] {
        int d = memfd_create("fuzz_export", MFD_CLOEXEC);
        if (d < 0) fuzz::die("cannot create the in-memory output file");
        return d;
    }();
    return fd;
}

std::vector<std::uint8_t> fileContents(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0) fuzz::die("cannot size the output file");
    std::vector<std::uint8_t> out(std::size_t(st.st_size));
    if (!out.empty() && pread(fd, out.data(), out.size(), 0) != ssize_t(out.size())) fuzz::die("cannot read the output file");
    return out;
}

struct Outcome {
    std::uint16_t code = 0;
    std::vector<std::uint8_t> text;
    bool fired = false;         // the planned fault fired
    fuzz::CallCounts counts;    // the platform calls of the export
};

void checkDocument(platform::MemHandle doc, const std::vector<std::uint8_t>& bytes) {
    if (platform::lockCount(doc) != 0) fuzz::die("the document block was left locked");
    const void* p = platform::memLock(doc);
    const bool same = p && (bytes.empty() || std::memcmp(p, bytes.data(), bytes.size()) == 0);
    platform::memUnlock(doc);
    if (!same) fuzz::die("the export changed the document block");
}

// Memory output. With a plan, its fault is armed for the export alone, and
// the codes of a failed platform call are the expected ones.
Outcome exportToMemory(platform::MemHandle doc, const std::vector<std::uint8_t>& bytes,
                       const fuzz::FaultPlan* plan = nullptr) {
    platform::MemHandle text = untouched();
    std::uint32_t written = kUntouchedCount;
    const platform::CursorHandle cursor = platform::currentCursor();
    Outcome out;
    if (plan) fuzz::arm(*plan); else faults::resetFaults();
    out.code = QM_Export(doc, platform::memoryOutputHandle(), &text, nullptr, &written);
    out.counts = fuzz::countCalls();
    if (plan) {
        out.fired = faults::faultsFired(plan->kind) != 0;
        faults::resetFaults();
    }
    const bool faulted = plan != nullptr;
    if (platform::currentCursor() != cursor) fuzz::die("cursor not restored");
    checkDocument(doc, bytes);
    if (out.code == 0) {
        if (text == untouched() || !text) fuzz::die("success without a block");
        if (written == kUntouchedCount) fuzz::die("success without a count");
        if (platform::memSize(text) != std::size_t(written) + 1) fuzz::die("memory block is not text plus one zero");
        std::vector<std::uint8_t> all = fuzz::takeBlock(text);
        if (all.back() != 0) fuzz::die("memory block does not end in a zero byte");
        all.pop_back();
        out.text = std::move(all);
        fuzz::checkCss(out.text);
    } else {
        if (text != untouched() || written != kUntouchedCount) fuzz::die("a failed export handed something over");
        const std::uint16_t c = out.code;
        const bool expected = faulted ? (c == 1 || c == 3) : (c == 1 || c == 10 || c == 11);
        if (!expected) fuzz::die("unexpected code", std::to_string(c));
    }
    fuzz::checkNothingLeft(1);
    return out;
}

Outcome exportToFile(platform::MemHandle doc, const std::vector<std::uint8_t>& bytes) {
    const int fd = outputDescriptor();
    // Something in front of the host's position, which must stay, and
    // behind it, which the export cuts off.
    static const char kOld[] = "keep|drop";
    if (ftruncate(fd, 0) != 0 || pwrite(fd, kOld, sizeof kOld - 1, 0) != ssize_t(sizeof kOld - 1) ||
        lseek(fd, 5, SEEK_SET) != 5)
        fuzz::die("cannot prepare the output file");
    std::uint32_t written = kUntouchedCount;
    platform::MemHandle text = untouched();
    Outcome out;
    out.code = QM_Export(doc, qm::platform::standin::fromDescriptor(fd), &text, nullptr, &written);
    checkDocument(doc, bytes);
    if (text != untouched()) fuzz::die("file output stored a text handle");
    std::vector<std::uint8_t> all = fileContents(fd);
    if (out.code == 0 || all.size() >= 5) {
        if (all.size() < 5 || std::memcmp(all.data(), "keep|", 5) != 0) fuzz::die("text in front of the position was lost");
        out.text.assign(all.begin() + 5, all.end());
    }
    if (out.code == 0) {
        if (written != out.text.size()) fuzz::die("count is not the bytes in the file");
    } else if (written != kUntouchedCount) {
        fuzz::die("a failed export wrote a count");
    }
    fuzz::checkNothingLeft(1);
    return out;
}

void exportBoth(const std::vector<std::uint8_t>& bytes, std::uint32_t hash) {
    platform::MemHandle doc = fuzz::makeBlock(bytes.data(), bytes.size());
    const Outcome memory = exportToMemory(doc, bytes);
    fuzz::FaultPlan plan;
    const bool faultable = fuzz::planFault(hash, memory.counts, {Call::alloc, Call::realloc, Call::lock}, plan);

    const Outcome file = exportToFile(doc, bytes);
    if (file.code != memory.code) fuzz::die("file and memory sinks disagree on the code");
    if (file.code == 0 && file.text != memory.text) fuzz::die("file and memory sinks disagree on the text");

    if (faultable) {
        const Outcome faulted = exportToMemory(doc, bytes, &plan);
        if (!faulted.fired) fuzz::die("the planned fault did not fire");
        if (faulted.code == 0) fuzz::die("a failed platform call was reported as success");
    }
    platform::memFree(doc);
    fuzz::checkNothingLeft();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint32_t hash = fuzz::hashOf(data, size);
    exportBoth(std::vector<std::uint8_t>(data, data + size), hash);
    exportBoth(fuzz::documentAround(data, size, std::max<std::uint16_t>(1, fuzz::countRecords(data, size))), hash);
    return 0;
}
