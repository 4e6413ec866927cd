// Platform fault sweep: for each representative input and each kind of
// platform call, the n-th call fails (once, or from then on) for n = 1, 2,
// ... until a run reaches no n-th call. Every run that hit its fault must
// fail with the code of that failure, hand nothing over, leave the document
// unlocked and the cursor restored, and leak no block or lock; the run that
// hit none must give exactly the output of a run without faults.
//
// The portable platform layer is what injects the faults, so the sweep runs
// in the native build only.
#ifdef QM_PORTABLE_PLATFORM

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/portable/stand_in.h"
#include "reliability/host_calls.h"
#include "reliability/samples.h"

namespace qm::test {
namespace {

namespace standin = platform::standin;
using Call = standin::Call;

constexpr Call ALL_KINDS[] = {Call::alloc, Call::realloc, Call::lock, Call::write, Call::shortWrite, Call::truncate};

const char* nameOf(Call kind) {
    switch (kind) {
    case Call::alloc: return "alloc";
    case Call::realloc: return "realloc";
    case Call::lock: return "lock";
    case Call::write: return "write";
    case Call::shortWrite: return "shortWrite";
    case Call::truncate: return "truncate";
    default: return "?";
    }
}

// The code a failed call of a kind must give. The first lock an export takes
// is the one of the host's document, which is a fault of the input.
ResultCode expectedCode(Call kind, int n, bool exporting) {
    switch (kind) {
    case Call::write: case Call::shortWrite: case Call::truncate: return FLT_ERR_WRITE;
    case Call::lock: return exporting && n == 1 ? FLT_ERR_INPUT : FLT_ERR_MEMORY;
    default: return FLT_ERR_MEMORY;
    }
}

// Injection points reached, by kind.
struct Points {
    int byKind[static_cast<int>(Call::count_)] = {};
    int total() const {
        int n = 0;
        for (int k : byKind) n += k;
        return n;
    }
    void print(const char* direction) const {
        std::printf("%s fault sweep: %d platform injection points reached (", direction, total());
        for (Call kind : ALL_KINDS) std::printf(" %s %d", nameOf(kind), byKind[static_cast<int>(kind)]);
        std::printf(" )\n");
    }
};

// Sweeps one input: run(around) performs the call with the fault window
// around it and returns its code, text and fault; clean is the output of
// the run without faults. Counts the injection points reached.
template <class Run>
void sweep(const std::string& what, bool exporting, const std::string& cleanText, Points& points, Run run) {
    for (Call kind : ALL_KINDS) {
        for (bool persistent : {false, true}) {
            for (int n = 1;; ++n) {
                SCOPED_TRACE(what + ": " + nameOf(kind) + " #" + std::to_string(n) + (persistent ? " on" : ""));
                const std::size_t blocks = standin::liveBlocks();
                int fired = 0;
                AroundCall around{[&] { standin::resetFaults(); standin::failNth(kind, n, persistent); },
                                  [&] { fired = standin::faultsFired(kind); standin::resetFaults(); }};
                const auto [code, text, fault] = run(around);
                EXPECT_EQ(fault, "");
                EXPECT_EQ(standin::liveBlocks(), blocks) << "a block leaked";
                EXPECT_EQ(standin::outstandingLocks(), 0u) << "a lock was left";
                if (fired == 0) {
                    // Past the last call of the kind: the run is a clean one.
                    EXPECT_EQ(code, FLT_OK);
                    EXPECT_TRUE(text == cleanText) << "differs from the run without faults";
                    break;
                }
                ++points.byKind[static_cast<int>(kind)];
                EXPECT_EQ(code, expectedCode(kind, n, exporting));
                if (n > 10000) {
                    ADD_FAILURE() << "the sweep does not end";
                    break;
                }
            }
        }
    }
}

struct Outcome {
    ResultCode code;
    std::string text;
    std::string fault;
};

TEST(FaultSweep, ImportFailsCleanlyAtEveryPlatformCall) {
    Points points;
    for (const Sample& s : sampleImportTexts()) {
        const ImportResult clean = hostImport(s.bytes);
        ASSERT_EQ(clean.code, FLT_OK) << s.name;
        const std::string cleanBlock(clean.block.begin(), clean.block.end());
        sweep("import " + s.name, false, cleanBlock, points, [&](const AroundCall& around) {
            const ImportResult r = hostImport(s.bytes, around);
            return Outcome{r.code, std::string(r.block.begin(), r.block.end()), r.fault};
        });
    }
    points.print("import");
    RecordProperty("injection_points", points.total());
    EXPECT_GT(points.total(), 0);
}

TEST(FaultSweep, ExportFailsCleanlyAtEveryPlatformCall) {
    Points points;
    for (const Sample& s : sampleDocuments()) {
        for (Sink sink : {Sink::memory, Sink::file}) {
            const std::string what = "export " + s.name + (sink == Sink::file ? " to a file" : " to memory");
            GlobalBlock document(s.bytes);
            const ExportResult clean = hostExport(document.get(), sink);
            ASSERT_EQ(clean.code, FLT_OK) << what;
            sweep(what, true, clean.text, points, [&](const AroundCall& around) {
                const ExportResult r = hostExport(document.get(), sink, around);
                return Outcome{r.code, r.text, r.fault};
            });
        }
    }
    points.print("export");
    RecordProperty("injection_points", points.total());
    EXPECT_GT(points.total(), 0);
}

}  // namespace
}  // namespace qm::test

#endif  // QM_PORTABLE_PLATFORM
