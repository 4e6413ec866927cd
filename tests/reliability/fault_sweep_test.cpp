// Platform fault sweep through the call table: for each representative
// input and each kind of platform call, the n-th call fails (once, or from
// then on) for n = 1, 2, ... until a run reaches no n-th call. Every run
// that hit its fault must give the code of that failure, hand nothing over,
// leave the document unlocked and the cursor restored, and leak no block or
// lock; the run that hit none must give exactly the output of a run without
// faults. Each direction must reach every kind it makes calls of, so that a
// sweep cannot pass by never hitting one.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "platform/faults.h"
#include "reliability/fault_expectations.h"
#include "reliability/host_calls.h"
#include "reliability/samples.h"
#include "platform/host_standin.h"

namespace qm::test {
namespace {

namespace faults = platform::faults;
using Call = faults::Call;

// Injection points reached, by kind.
struct Points {
    int byKind[static_cast<int>(Call::count_)] = {};
    int total() const {
        int n = 0;
        for (int k : byKind) n += k;
        return n;
    }
    int of(Call kind) const { return byKind[static_cast<int>(kind)]; }
    void print(const char* direction) const {
        std::printf("%s fault sweep: %d platform injection points reached (", direction, total());
        for (Call kind : ALL_FAULT_KINDS) std::printf(" %s %d", faults::nameOf(kind), of(kind));
        std::printf(" )\n");
    }
};

struct Outcome {
    ResultCode code;
    std::string text;
    std::string fault;
};

// Sweeps one input: run(around) performs the call with the fault window
// around it; clean is the output of the run without faults. Counts the
// injection points reached.
template <class Expect, class Run>
void sweep(const std::string& what, const std::string& cleanText, Points& points, Expect expect, Run run) {
    for (Call kind : ALL_FAULT_KINDS) {
        for (bool persistent : {false, true}) {
            for (int n = 1;; ++n) {
                SCOPED_TRACE(what + ": " + faults::nameOf(kind) + " #" + std::to_string(n) + (persistent ? " on" : ""));
                const std::size_t blocks = platform::liveBlocks();
                int fired = 0;
                AroundCall around{[&] { faults::resetFaults(); faults::failNth(kind, n, persistent); },
                                  [&] { fired = faults::faultsFired(kind); faults::resetFaults(); }};
                const Outcome out = run(around);
                EXPECT_EQ(out.fault, "");
                EXPECT_EQ(platform::liveBlocks(), blocks) << "a block leaked";
                EXPECT_EQ(platform::outstandingLocks(), 0u) << "a lock was left";
                if (fired == 0) {
                    // Past the last call of the kind: the run is a clean one.
                    EXPECT_EQ(out.code, FLT_OK);
                    EXPECT_TRUE(out.text == cleanText) << "differs from the run without faults";
                    break;
                }
                ++points.byKind[static_cast<int>(kind)];
                const Expected e = expect(kind, n, persistent);
                EXPECT_EQ(out.code, e.code);
                if (e.cleanOutput) {
                    EXPECT_TRUE(out.text == cleanText) << "differs from the run without faults";
                }
                if (e.code != FLT_OK) {
                    EXPECT_TRUE(out.text.empty()) << "output handed over on failure";
                }
                if (n > 10000) {
                    ADD_FAILURE() << "the sweep does not end";
                    break;
                }
            }
        }
    }
}

TEST(FaultSweep, ImportFailsCleanlyAtEveryPlatformCall) {
    Points points;
    for (const Sample& s : sampleImportTexts()) {
        const ImportResult clean = hostImport(s.bytes);
        ASSERT_EQ(clean.code, FLT_OK) << s.name;
        const std::string cleanBlock(clean.block.begin(), clean.block.end());
        sweep("import " + s.name, cleanBlock, points, [](Call kind, int, bool) { return importExpected(kind); },
              [&](const AroundCall& around) {
                  const ImportResult r = hostImport(s.bytes, around);
                  return Outcome{r.code, std::string(r.block.begin(), r.block.end()), r.fault};
              });
    }
    points.print("import");
    RecordProperty("injection_points", points.total());
    for (Call kind : IMPORT_KINDS)
        EXPECT_GT(points.of(kind), 0) << faults::nameOf(kind);
}

TEST(FaultSweep, ExportFailsCleanlyAtEveryPlatformCall) {
    Points points;
    for (const Sample& s : sampleDocuments()) {
        for (Sink sink : {Sink::memory, Sink::file}) {
            const std::string what = "export " + s.name + (sink == Sink::file ? " to a file" : " to memory");
            GlobalBlock document(s.bytes);
            const ExportResult clean = hostExport(document.get(), sink);
            ASSERT_EQ(clean.code, FLT_OK) << what;
            sweep(what, clean.text, points, exportExpected, [&](const AroundCall& around) {
                const ExportResult r = hostExport(document.get(), sink, around);
                return Outcome{r.code, r.text, r.fault};
            });
        }
    }
    points.print("export");
    RecordProperty("injection_points", points.total());
    for (Call kind : EXPORT_KINDS)
        EXPECT_GT(points.of(kind), 0) << faults::nameOf(kind);
}

}  // namespace
}  // namespace qm::test
