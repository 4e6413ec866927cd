// C++ allocation failure sweep: for each representative input, the n-th
// allocation of the filter call fails (once, or from then on) for n = 1, 2,
// ... until a call completes without reaching it. Every call that reached
// its failure must give 9, or 3 when the failing allocation was the storage
// of a global-memory block (a nothrow allocation inside the platform
// layer); it must hand nothing over, leave no global-memory block, and free
// every heap block it allocated. The call that reached none must give the
// output of a call without failures.
#include <gtest/gtest.h>

#include <cstdio>

#include "failing_new.h"
#include "platform/host_standin.h"
#include "platform/platform.h"
#include "reliability/host_calls.h"
#include "reliability/samples.h"

namespace qm::test {
namespace {

struct Outcome {
    ResultCode code;
    std::string text;
    std::string fault;
};

struct Points {
    int total = 0;
    int platform = 0;  // of them, the storage of a global-memory block
};

// Sweeps one call, counting the injection points it reached.
template <class Run>
void sweep(const std::string& what, const std::string& cleanText, Points& points, Run run) {
    for (bool persistent : {false, true}) {
        for (long n = 1;; ++n) {
            SCOPED_TRACE(what + ": allocation #" + std::to_string(n) + (persistent ? " on" : ""));
            long failed = 0, allocations = 0, releases = 0;
            bool nothrow = false;
            AroundCall around{[&] { failing_new::arm(n, persistent); },
                              [&] {
                                  failed = failing_new::failures();
                                  nothrow = failing_new::firstFailureWasNothrow();
                                  allocations = failing_new::allocations();
                                  releases = failing_new::releases();
                                  failing_new::disarm();
                              }};
            const std::size_t blocks = platform::liveBlocks();
            const Outcome out = run(around);
            EXPECT_EQ(out.fault, "");
            EXPECT_EQ(platform::liveBlocks(), blocks) << "a global-memory block leaked";
            if (failed == 0) {
                EXPECT_EQ(out.code, FLT_OK);
                EXPECT_TRUE(out.text == cleanText) << "differs from the call without failures";
                break;
            }
            ++points.total;
            if (nothrow) ++points.platform;
            EXPECT_EQ(out.code, nothrow ? FLT_ERR_MEMORY : FLT_ERR_GENERAL);
            EXPECT_EQ(allocations, releases) << "heap blocks of the failed call were not freed";
            if (n > 200000) {
                ADD_FAILURE() << "the sweep does not end";
                break;
            }
        }
    }
}

// The inputs whose calls make a few thousand allocations at most (the long
// ones would make the sweep quadratic in minutes).
bool small(const Sample& s) { return s.name != "many" && s.name != "long"; }

TEST(AllocSweep, ImportFailsCleanlyAtEveryAllocation) {
    if (!platform::keepsBlockAccounting()) GTEST_SKIP() << "needs an account of global-memory blocks";
    Points points;
    for (const Sample& s : sampleImportTexts()) {
        if (!small(s)) continue;
        const ImportResult clean = hostImport(s.bytes);  // also builds the tables built on first use
        ASSERT_EQ(clean.code, FLT_OK);
        sweep("import " + s.name, std::string(clean.block.begin(), clean.block.end()), points,
              [&](const AroundCall& around) {
                  const ImportResult r = hostImport(s.bytes, around);
                  return Outcome{r.code, std::string(r.block.begin(), r.block.end()), r.fault};
              });
    }
    std::printf("import allocation sweep: %d injection points reached (%d in global-memory storage)\n",
                points.total, points.platform);
    RecordProperty("injection_points", points.total);
    EXPECT_GT(points.platform, 0);
}

TEST(AllocSweep, ExportFailsCleanlyAtEveryAllocation) {
    if (!platform::keepsBlockAccounting()) GTEST_SKIP() << "needs an account of global-memory blocks";
    Points points;
    for (const Sample& s : sampleDocuments()) {
        if (!small(s)) continue;
        for (Sink sink : {Sink::memory, Sink::file}) {
            const std::string what = "export " + s.name + (sink == Sink::file ? " to a file" : " to memory");
            GlobalBlock document(s.bytes);
            const ExportResult clean = hostExport(document.get(), sink);
            ASSERT_EQ(clean.code, FLT_OK) << what;
            sweep(what, clean.text, points, [&](const AroundCall& around) {
                const ExportResult r = hostExport(document.get(), sink, around);
                return Outcome{r.code, r.text, r.fault};
            });
        }
    }
    std::printf("export allocation sweep: %d injection points reached (%d in global-memory storage)\n",
                points.total, points.platform);
    RecordProperty("injection_points", points.total);
    EXPECT_GT(points.platform, 0);
}

}  // namespace
}  // namespace qm::test

