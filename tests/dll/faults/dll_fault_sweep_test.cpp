// The fault sweep in the DLL: qm16_css_faults.dll, loaded by name as the
// host loads qm16_css.dll, is the shipped code with the fault wrappers in
// its own call table. For every import and export of the examples and each
// kind of platform call, the n-th call fails (once, or from then on) for
// n = 1, 2, ... until a run injects nothing. Every run must give the code
// that the sweep with the filter linked in expects (fault_expectations.h),
// store no handle or count on failure, and leave no block behind: the DLL
// counts the blocks it allocated and did not free. A kind's sweep must fail
// exactly as many calls as the run without faults makes of it, and each
// direction must reach every kind it makes calls of. Around the whole
// sweep, after a warm-up, the process's committed memory and next handle
// value stay where they were.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "dll/faults/fault_plan.h"
#include "dll/probes.h"
#include "reliability/fault_expectations.h"
#include "reliability/host_calls.h"
#include "reliability/samples.h"

#ifndef QM_EXAMPLES_DIR
#error "QM_EXAMPLES_DIR names the folder of report.css and report.doc"
#endif

namespace qm::test {
namespace {

namespace faults = platform::faults;

constexpr int KINDS = static_cast<int>(FaultKind::count_);
constexpr std::size_t MEMORY_MARGIN = 256 * 1024;

Bytes readExample(const char* name) {
    std::ifstream in(std::string(QM_EXAMPLES_DIR) + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

FaultPlanFn faultPlan() {
    static const FaultPlanFn fn = [] {
        HMODULE module = LoadLibraryA(FAULTS_DLL);
        return module ? reinterpret_cast<FaultPlanFn>(reinterpret_cast<void*>(GetProcAddress(module, FAULT_PLAN_EXPORT)))
                      : nullptr;
    }();
    return fn;
}

// One call into the DLL with a plan armed around it.
struct Run {
    ResultCode code = 0;
    std::string text;    // the import block's bytes, or the CSS text
    std::string fault;   // the host's first broken promise
    bool handsOverBlock = false;  // success, with a block for the host
    int armed = -1;               // what QM_FaultPlan gave for the plan
    FaultReport report;
};

struct Input {
    std::string name;
    bool import;
    Bytes bytes;      // the text given to the import, or the document block
    Sink sink = Sink::memory;
};

Run run(const Input& in, const FaultPlan& plan) {
    Run r;
    AroundCall around{[&] { r.armed = faultPlan()(&plan, nullptr); }, [&] { faultPlan()(nullptr, &r.report); }};
    if (in.import) {
        const ImportResult out = hostImport(in.bytes, around);
        r.code = out.code;
        r.text.assign(out.block.begin(), out.block.end());
        r.fault = out.fault;
        r.handsOverBlock = out.code == FLT_OK;
    } else {
        const ExportResult out = hostExport(in.bytes, in.sink, around);
        r.code = out.code;
        r.text = out.text;
        r.fault = out.fault;
        r.handsOverBlock = out.code == FLT_OK && in.sink == Sink::memory;
    }
    return r;
}

// The examples: the style sheet in each encoding the import reads, the
// document to memory and to a file.
std::vector<Input> sweptInputs() {
    const Bytes css = readExample("report.css");
    const Bytes doc = readExample("report.doc");
    std::vector<Input> inputs;
    Bytes ansi = css;
    ansi.push_back(0);
    inputs.push_back({"report.css", true, ansi});
    Bytes utf8{0xEF, 0xBB, 0xBF};
    utf8.insert(utf8.end(), ansi.begin(), ansi.end());
    inputs.push_back({"report.css as UTF-8", true, utf8});
    const std::string text(css.begin(), css.end());
    inputs.push_back({"report.css as UTF-16LE", true, utf16Text(text, false)});
    inputs.push_back({"report.css as UTF-16BE", true, utf16Text(text, true)});
    inputs.push_back({"report.doc to memory", false, doc, Sink::memory});
    inputs.push_back({"report.doc to a file", false, doc, Sink::file});
    // The reliability tests' samples reach what the examples do not: style
    // names outside ASCII, which go through the code-page conversion, and
    // text that takes more than one growth.
    for (Sample& s : sampleImportTexts()) inputs.push_back({s.name, true, std::move(s.bytes)});
    for (const Sample& s : sampleDocuments()) {
        inputs.push_back({s.name + " to memory", false, s.bytes, Sink::memory});
        inputs.push_back({s.name + " to a file", false, s.bytes, Sink::file});
    }
    return inputs;
}

// Plans run and plans whose fault fired, by direction and kind.
struct Tally {
    int plans[2][KINDS] = {};
    int fired[2][KINDS] = {};
};

// Sweeps one kind over one input, transiently or persistently; gives the
// number of plans whose fault fired.
int sweepKind(const Input& in, const Run& clean, FaultKind kind, bool persistent, Tally& tally) {
    const int k = static_cast<int>(kind);
    int firedPlans = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(in.name + ": " + faults::nameOf(kind) + " #" + std::to_string(n) + (persistent ? " on" : ""));
        const Run r = run(in, FaultPlan{k, n, persistent ? 1 : 0});
        ++tally.plans[in.import ? 0 : 1][k];
        if (r.armed != 0) {
            ADD_FAILURE() << "the DLL took no plan";
            return firedPlans;
        }
        EXPECT_EQ(r.fault, "");
        EXPECT_EQ(r.report.untrackedBlocks, 0);
        EXPECT_EQ(r.report.liveBlocks, r.handsOverBlock ? 1 : 0) << "a block was left behind";
        if (r.report.fired[k] == 0) {
            EXPECT_EQ(r.code, FLT_OK);
            EXPECT_TRUE(r.text == clean.text) << "differs from the run without faults";
            break;
        }
        ++firedPlans;
        ++tally.fired[in.import ? 0 : 1][k];
        const Expected e = in.import ? importExpected(kind) : exportExpected(kind, n, persistent);
        EXPECT_EQ(r.code, e.code);
        if (e.cleanOutput) {
            EXPECT_TRUE(r.text == clean.text) << "differs from the run without faults";
        }
        if (e.code != FLT_OK) {
            EXPECT_TRUE(r.text.empty()) << "output handed over on failure";
        }
        if (n > 10000) {
            ADD_FAILURE() << "the sweep does not end";
            break;
        }
    }
    return firedPlans;
}

void sweep(const Input& in, Tally& tally) {
    const Run clean = run(in, FaultPlan{});
    ASSERT_EQ(clean.code, FLT_OK) << in.name;
    ASSERT_EQ(clean.fault, "") << in.name;
    ASSERT_EQ(clean.report.kinds, KINDS) << "the DLL was built with other kinds";
    for (FaultKind kind : ALL_FAULT_KINDS) {
        // shortWrite counts the same calls as write.
        const int calls = clean.report.calls[static_cast<int>(kind)];
        for (bool persistent : {false, true}) {
            EXPECT_EQ(sweepKind(in, clean, kind, persistent, tally), calls)
                << in.name << ": " << faults::nameOf(kind) << (persistent ? " on" : "")
                << ": the sweep must fail each call the run without faults makes";
        }
    }
}

TEST(DllFaultSweep, EveryPlatformCallFailsCleanly) {
    ASSERT_NE(faultPlan(), nullptr) << FAULTS_DLL << " or its " << FAULT_PLAN_EXPORT << " cannot be had";
    const std::vector<Input> inputs = sweptInputs();
    ASSERT_GT(inputs[0].bytes.size(), 16u) << "report.css not read from " << QM_EXAMPLES_DIR;
    ASSERT_GT(inputs[4].bytes.size(), 16u) << "report.doc not read from " << QM_EXAMPLES_DIR;

    // Warm-up: each input clean and with its first call of each kind
    // failing, so that what the runtime takes once (the unwinder's tables,
    // the exception pool) is taken before the count starts; and a trace,
    // whose first use starts GoogleTest's watcher thread for thread-locals.
    SCOPED_TRACE("warm-up");
    for (int round = 0; round < 2; ++round)
        for (const Input& in : inputs) {
            run(in, FaultPlan{});
            for (int k = 0; k < KINDS; ++k) run(in, FaultPlan{k, 1, 1});
        }
    const Resources start = resources();

    Tally tally;
    for (const Input& in : inputs) sweep(in, tally);

    const Resources end = resources();
    std::printf("before the sweep: %s\n", (std::ostringstream() << start).str().c_str());
    std::printf("after the sweep:  %s\n", (std::ostringstream() << end).str().c_str());
    EXPECT_EQ(end.nextHandle, start.nextHandle);
    EXPECT_EQ(end.nextSlot, start.nextSlot);
    EXPECT_LE(end.committed, start.committed + MEMORY_MARGIN);

    const char* direction[] = {"import", "export"};
    for (int d = 0; d < 2; ++d) {
        int plans = 0, fired = 0;
        std::printf("%s: plans run (faults fired) by kind:", direction[d]);
        for (FaultKind kind : ALL_FAULT_KINDS) {
            const int k = static_cast<int>(kind);
            plans += tally.plans[d][k];
            fired += tally.fired[d][k];
            std::printf(" %s %d (%d)", faults::nameOf(kind), tally.plans[d][k], tally.fired[d][k]);
        }
        std::printf("; %d plans, %d fired\n", plans, fired);
        RecordProperty(std::string(direction[d]) + "_plans", plans);
    }
    for (FaultKind kind : IMPORT_KINDS) EXPECT_GT(tally.fired[0][static_cast<int>(kind)], 0) << faults::nameOf(kind);
    for (FaultKind kind : EXPORT_KINDS) EXPECT_GT(tally.fired[1][static_cast<int>(kind)], 0) << faults::nameOf(kind);
}

}  // namespace
}  // namespace qm::test
