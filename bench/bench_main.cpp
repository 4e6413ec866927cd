// Import and export benchmarks, each reported next to the copy-scan limit:
// one pass that reads every byte, classifies it through a 256-entry table
// and copies it into a second buffer. Import figures carry their ratio to
// that rate as the counter copy_scan_ratio, so they mean the same on a fast
// or a slow machine.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "copy_scan.h"
#include "filter/exports.h"
#include "generate.h"
#include "platform/host_standin.h"
#include "platform/platform.h"

namespace {

namespace platform = qm::platform;

// Built on the first call and then kept, so BM_CopyScan, copyScanRate and BM_ImportFramework work
// on the same text.
const std::string& frameworkInput() {
    static const std::string text = bench::frameworkSheet(400 * 1024);
    return text;
}


// The copy-scan rate of this machine in bytes per second, measured once.
double copyScanRate() {
    // The first call comes from reportImport, after a benchmark's timed loop has ended, so these
    // 300 ms do not count towards its figure. Later calls return the stored rate.
    static const double rate = [] {
        const std::string& in = frameworkInput();
        std::vector<char> out(in.size());
        using clock = std::chrono::steady_clock;
        std::size_t rounds = 0;
        auto start = clock::now();
        auto elapsed = clock::duration::zero();
        // At least one round runs, as elapsed starts at zero, and the loop leaves at least 300 ms
        // on the clock, so the division below has no zero divisor.
        while (elapsed < std::chrono::milliseconds(300)) {
            benchmark::DoNotOptimize(bench::copyScan(in, out));
            benchmark::ClobberMemory();
            ++rounds;
            elapsed = clock::now() - start;
        }
        return double(rounds * in.size()) / std::chrono::duration<double>(elapsed).count();
    }();
    return rate;
}

void reportImport(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
    // kIsRate divides the value by the measured time, so this becomes bytes per second over the
    // copy-scan rate: an import at 200 MB/s on a machine that scans 1000 MB/s shows 0.2.
    state.counters["copy_scan_ratio"] =
        benchmark::Counter(double(state.iterations() * bytes) / copyScanRate(), benchmark::Counter::kIsRate);
}

// The freeing is part of the timed work and keeps memory use level across iterations. A failure
// aborts the run, so that its time cannot pass for a fast import.
void importOnce(const std::string& text) {
    platform::MemHandle block = nullptr;
    std::uint16_t code = QM_Import(0, 0, text.c_str(), &block, 0, 0);
    if (code != 0) std::abort();
    platform::memFree(block);
}

void BM_CopyScan(benchmark::State& state) {
    const std::string& in = frameworkInput();
    std::vector<char> out(in.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench::copyScan(in, out));
        benchmark::ClobberMemory();
    }
    // Sends the scan through the same report as the imports: its ratio should come out near 1,
    // which shows whether the stored rate still holds.
    reportImport(state, in.size());
}
BENCHMARK(BM_CopyScan);

void BM_ImportFramework(benchmark::State& state) {
    const std::string& text = frameworkInput();
    for (auto _ : state) importOnce(text);
    reportImport(state, text.size());
}
BENCHMARK(BM_ImportFramework)->Unit(benchmark::kMillisecond);

void BM_ImportSelectors(benchmark::State& state) {
    std::string text = bench::distinctSelectors(std::size_t(state.range(0)));
    for (auto _ : state) importOnce(text);
    reportImport(state, text.size());
    // Hands the rule count to the library, which fits the times for 1000, 10000 and 100000 rules
    // to a straight line and reports the deviation.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ImportSelectors)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// Rules whose records all differ: the memo copies none.
void BM_ImportDistinctRecords(benchmark::State& state) {
    std::string text = bench::distinctRecords(std::size_t(state.range(0)));
    for (auto _ : state) importOnce(text);
    reportImport(state, text.size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ImportDistinctRecords)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_ImportLargeRule(benchmark::State& state) {
    // One selector against 100000 declarations, so work per declaration outweighs work per rule.
    std::string text = bench::largeRule(100000);
    for (auto _ : state) importOnce(text);
    reportImport(state, text.size());
}
BENCHMARK(BM_ImportLargeRule)->Unit(benchmark::kMillisecond);

// Copies a generated document into a platform memory block, locked just for the copy because a
// handle is no address. The caller frees the block.
platform::MemHandle documentBlock(std::size_t styles) {
    std::vector<std::uint8_t> doc = bench::document(styles);
    platform::MemHandle h = platform::memAlloc(doc.size());
    std::memcpy(platform::memLock(h), doc.data(), doc.size());
    platform::memUnlock(h);
    return h;
}

void BM_ExportMemory(benchmark::State& state) {
    platform::MemHandle doc = documentBlock(std::size_t(state.range(0)));
    std::uint32_t written = 0;
    for (auto _ : state) {
        platform::MemHandle text = nullptr;
        if (QM_Export(doc, platform::memoryOutputHandle(), &text, nullptr, &written) != 0) std::abort();
        platform::memFree(text);
    }
    platform::memFree(doc);
    // written holds the size of the last export; the same document is exported in each iteration,
    // so one size serves for the total.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * written);
    state.SetComplexityN(state.range(0));
}
// A style table's styleCount is 16 bits wide, so 65535 styles is the largest document.
BENCHMARK(BM_ExportMemory)->Arg(1000)->Arg(10000)->Arg(65535)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

void BM_ExportFile(benchmark::State& state) {
    platform::MemHandle doc = documentBlock(std::size_t(state.range(0)));
    std::string path = "bench_export_" + std::to_string(state.range(0)) + ".css";
    platform::FileHandle file = platform::fileCreate(path.c_str());
    std::uint32_t written = 0;
    for (auto _ : state) {
        // Puts the one open file back to its start, so that an iteration does not begin where the
        // last one stopped.
        platform::fileSeek(file, 0);
        if (QM_Export(doc, file, nullptr, nullptr, &written) != 0) std::abort();
    }
    // Closed before the removal, because Windows normally refuses to delete an open file.
    platform::fileClose(file);
    std::remove(path.c_str());
    platform::memFree(doc);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * written);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ExportFile)->Arg(1000)->Arg(10000)->Arg(65535)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// A plain copy of as many bytes as the 10k-style export writes: the bound
// export formatting is measured against.
void BM_MemcpyExportSize(benchmark::State& state) {
    platform::MemHandle doc = documentBlock(10000);
    platform::MemHandle text = nullptr;
    std::uint32_t written = 0;
    // One untimed export, run just to learn the byte count. The loop below copies src, a
    // zero-filled buffer of that size, not the exported text.
    if (QM_Export(doc, platform::memoryOutputHandle(), &text, nullptr, &written) != 0) std::abort();
    std::vector<char> src(written), dst(written);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), written);
        benchmark::ClobberMemory();
    }
    platform::memFree(text);
    platform::memFree(doc);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * written);
}
BENCHMARK(BM_MemcpyExportSize);

}  // namespace

BENCHMARK_MAIN();
