// The reliability tests' host (see host_calls.h).
#include "reliability/host_calls.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>

#include "hostkit/filter_api.h"
#include "hostkit/validate.h"
#include "platform/host_standin.h"
#include "platform/platform.h"

namespace qm::test {

namespace {

// Values no call stores, to see whether one stored anything.
platform::MemHandle untouchedHandle() { return reinterpret_cast<platform::MemHandle>(std::uintptr_t(0x5A5A5A50)); }
constexpr std::uint32_t UNTOUCHED_COUNT = 0xCDCDCDCD;

// Bytes the file holds in front of the host's position; the export must
// leave them and write behind them.
constexpr char FILE_PREFIX[] = "host";
// Without the literal's closing zero: sizeof gives 5 for "host", so 4 bytes are written and
// skipped.
constexpr std::size_t FILE_PREFIX_BYTES = sizeof FILE_PREFIX - 1;

// Keeps the first message only, so the order of the checks in a call decides which broken promise
// is reported; a later one often just follows from it.
void note(std::string& fault, const std::string& what) {
    if (fault.empty()) fault = what;
}

// A file name no other call, thread or test process (ctest runs several at
// once in one folder) uses at the same time.
std::string scratchFileName() {
    static std::atomic<unsigned> counter{0};
    // The shared counter alone separates calls within one process, even when two threads hash to
    // the same number; the process id separates processes.
    const std::size_t thread = std::hash<std::thread::id>()(std::this_thread::get_id()) % 1000003;
    return "reliability_" + std::to_string(platform::processId()) + "_" + std::to_string(thread) + "_" +
           std::to_string(counter.fetch_add(1)) + ".css";
}

// Binary mode keeps each CR LF as two bytes on Windows, so the size can be compared with the
// filter's count. A file that does not open reads as an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

ImportResult hostImport(const Bytes& text, const AroundCall& around) {
    ImportResult out;
    // An exact-size heap copy: nothing readable lies behind the last byte.
    const std::size_t size = text.size();
    // Empty text still gets a one-byte buffer, but the filter is then given a null pointer instead
    // of it.
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[size ? size : 1]);
    if (size) std::memcpy(buffer.get(), text.data(), size);

    platform::MemHandle h = untouchedHandle();
    const platform::CursorHandle cursor = platform::currentCursor();
    if (around.before) around.before();
    out.code = hostkit::filterApi().importCss(0, 0, size ? reinterpret_cast<const char*>(buffer.get()) : nullptr, &h, 0, 0);
    // Ends the fault window before the checks, which make platform calls of their own.
    if (around.after) around.after();
    if (platform::currentCursor() != cursor) note(out.fault, "cursor not restored");
    if (size && std::memcmp(buffer.get(), text.data(), size) != 0) note(out.fault, "the host's text was changed");
    if (out.code != FLT_OK) {
        if (h != untouchedHandle()) note(out.fault, "a failed import stored a handle");
        return out;
    }
    // A null handle and the untouched marker both count as none, and neither may reach the lock
    // count, copy and free below.
    if (h == untouchedHandle() || !h) {
        note(out.fault, "success without a handle");
        return out;
    }
    if (platform::lockCount(h) != 0) note(out.fault, "the block was handed over locked");
    out.block = blockBytes(h);
    // After a successful import the block belongs to the host. Freeing it here keeps the fault
    // sweep's live block count level; validation works on the copy.
    platform::memFree(h);
    const std::string invalid = hostkit::validateImportBlock(out.block.data(), out.block.size());
    if (!invalid.empty()) note(out.fault, "import block: " + invalid);
    return out;
}

ImportResult hostImportCss(const std::string& css, const AroundCall& around) {
    Bytes text(css.begin(), css.end());
    // Empty CSS becomes one zero byte, so the filter gets a real pointer here, unlike empty Bytes
    // passed to hostImport.
    text.push_back(0);
    return hostImport(text, around);
}

ExportResult hostExport(platform::MemHandle document, Sink sink, const AroundCall& around) {
    ExportResult out;
    const Bytes before = blockBytes(document);
    platform::MemHandle text = untouchedHandle();
    std::uint32_t count = UNTOUCHED_COUNT;
    const platform::CursorHandle cursor = platform::currentCursor();

    std::string path;
    platform::FileHandle file = nullptr;
    if (sink == Sink::file) {
        path = scratchFileName();
        file = platform::fileCreate(path.c_str());
        std::uint32_t stored = 0;
        if (!file || !platform::fileWrite(file, FILE_PREFIX, FILE_PREFIX_BYTES, &stored) ||
            stored != FILE_PREFIX_BYTES) {
            // The code still has its initial 0 here, so only the fault tells that the filter was
            // never called.
            note(out.fault, "cannot prepare the output file");
            platform::fileClose(file);
            std::remove(path.c_str());
            return out;
        }
        // Bytes behind the host's position, which the export cuts off.
        platform::fileWrite(file, "old text", 8, &stored);
        // The file is now "hostold text", 12 bytes, with the position at 4. An export of 5 bytes
        // that did not cut the file would leave 8 behind the prefix, which the count check
        // reports.
        platform::fileSeek(file, FILE_PREFIX_BYTES);
    }

    if (around.before) around.before();
    // The text handle's address is passed for both sinks, so that a file export storing a handle
    // there is noticed.
    out.code = hostkit::filterApi().exportCss(document, sink == Sink::file ? file : platform::memoryOutputHandle(), &text, nullptr, &count);
    if (around.after) around.after();

    if (platform::currentCursor() != cursor) note(out.fault, "cursor not restored");
    if (document && platform::lockCount(document) != 0) note(out.fault, "the document block was left locked");
    if (blockBytes(document) != before) note(out.fault, "the document block was changed");
    const bool stored = text != untouchedHandle(), counted = count != UNTOUCHED_COUNT;
    if (out.code != FLT_OK) {
        if (stored) note(out.fault, "a failed export stored a handle");
        if (counted) note(out.fault, "a failed export stored a count");
    } else if (!counted) {
        note(out.fault, "success without a count");
    }

    if (sink == Sink::file) {
        // Closed before the file is opened again by name and removed.
        platform::fileClose(file);
        const std::string all = readFile(path);
        std::remove(path.c_str());
        if (stored) note(out.fault, "file output stored a handle");
        // Checked after failed exports too; a file shorter than the prefix also compares unequal.
        if (all.compare(0, FILE_PREFIX_BYTES, FILE_PREFIX) != 0) note(out.fault, "the bytes in front of the position were lost");
        if (out.code == FLT_OK) {
            // substr throws when its start lies past the end, so the start is capped: a file of 2
            // bytes gives an empty text.
            out.text = all.substr(std::min(all.size(), FILE_PREFIX_BYTES));
            if (out.text.size() != count) note(out.fault, "the count is not the bytes written");
        }
    } else if (out.code == FLT_OK && stored) {
        if (platform::lockCount(text) != 0) note(out.fault, "the text block was handed over locked");
        const Bytes bytes = blockBytes(text);
        platform::memFree(text);
        // A count of 10 needs a block of 11 bytes. The size is compared first, so that back() is
        // not asked of an empty block when the count is 0.
        if (bytes.size() != std::size_t(count) + 1 || bytes.back() != 0) {
            note(out.fault, "the text block is not the text and one zero byte");
        } else {
            out.text.assign(bytes.begin(), bytes.end() - 1);
        }
    } else if (out.code == FLT_OK) {
        note(out.fault, "success without a handle");
    }
    if (out.code == FLT_OK) {
        const std::string invalid = hostkit::validateCssText(out.text);
        if (!invalid.empty()) note(out.fault, "css text: " + invalid);
    }
    return out;
}

ExportResult hostExport(const Bytes& document, Sink sink, const AroundCall& around) {
    // Lives until the inner call has returned, so its checks still see the document; the result
    // holds copies only.
    GlobalBlock block(document);
    return hostExport(block.get(), sink, around);
}

Bytes utf16Text(const std::string& text, bool bigEndian) {
    Bytes out;
    // Emits the high byte first for big-endian: 0xFEFF gives FE FF, and FF FE otherwise.
    auto put = [&](std::uint16_t u) {
        out.push_back(std::uint8_t(bigEndian ? u >> 8 : u));
        out.push_back(std::uint8_t(bigEndian ? u : u >> 8));
    };
    put(0xFEFF);
    // The cast stops sign extension where char is signed: byte E9 becomes unit 0x00E9, not 0xFFE9.
    for (char c : text) put(static_cast<unsigned char>(c));
    put(0);
    return out;
}

// An import ignores both the document and the job's sink. A shared document is neither copied nor
// freed here, so it must outlive the call.
Outcome runJob(const Job& job, platform::MemHandle document) {
    if (job.import) {
        const ImportResult r = hostImport(job.input);
        return {r.code, std::string(r.block.begin(), r.block.end()), r.fault};
    }
    const ExportResult r = document ? hostExport(document, job.sink) : hostExport(job.input, job.sink);
    return {r.code, r.text, r.fault};
}

}  // namespace qm::test
