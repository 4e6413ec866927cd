// Eight threads running imports and exports of the representative inputs at
// once, each in its own order, must give exactly what the same calls give
// one after another: the same codes, the same blocks and texts, and no
// broken promise (host_calls.h). Each thread exports its own copies of the
// document blocks, as hosts on different threads would.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "reliability/host_calls.h"
#include "reliability/samples.h"

namespace qm::test {
namespace {

constexpr int THREADS = 8;
constexpr int ROUNDS = 3;

std::vector<Job> jobs() {
    std::vector<Job> all;
    for (const Sample& s : sampleStyleSheets()) {
        const std::string css(s.bytes.begin(), s.bytes.end());
        Bytes ansi = s.bytes;
        ansi.push_back(0);
        all.push_back({"import " + s.name, true, ansi});
        all.push_back({"import utf-16 " + s.name, true, utf16Text(css, s.name.size() % 2 == 0)});
    }
    all.push_back({"import empty", true, Bytes{0}});
    all.push_back({"import no rule", true, Bytes{'p', 0}});
    auto documents = sampleDocuments();
    for (auto& d : rejectedDocuments()) documents.push_back(std::move(d));
    for (const Sample& s : documents)
        for (Sink sink : {Sink::memory, Sink::file})
            all.push_back({"export " + s.name + (sink == Sink::file ? " to a file" : ""), false, s.bytes, sink});
    return all;
}

// One thread's copies of the document blocks, by job.
std::vector<std::unique_ptr<GlobalBlock>> documentsFor(const std::vector<Job>& all) {
    std::vector<std::unique_ptr<GlobalBlock>> blocks;
    for (const Job& j : all) blocks.push_back(j.import ? nullptr : std::make_unique<GlobalBlock>(j.input));
    return blocks;
}

TEST(Concurrency, EightThreadsGiveTheSequentialResults) {
    const std::vector<Job> all = jobs();
    std::vector<Outcome> expected;
    {
        const auto blocks = documentsFor(all);
        for (std::size_t i = 0; i < all.size(); ++i) {
            expected.push_back(runJob(all[i], blocks[i] ? blocks[i]->get() : nullptr));
            EXPECT_EQ(expected.back().fault, "") << all[i].name;
        }
    }

    // Thread t runs round r of the jobs starting at job (t * 5 + r) and going
    // forwards or backwards, so different calls overlap.
    std::vector<std::vector<Outcome>> results(THREADS);
    std::vector<std::vector<std::size_t>> order(THREADS);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            const auto blocks = documentsFor(all);
            ready.fetch_add(1);
            while (ready.load() < THREADS) std::this_thread::yield();
            const std::size_t n = all.size();
            for (int r = 0; r < ROUNDS; ++r) {
                for (std::size_t k = 0; k < n; ++k) {
                    const std::size_t start = std::size_t(t * 5 + r) % n;
                    const std::size_t i = (t % 2 ? start + k : start + n - k) % n;
                    order[t].push_back(i);
                    results[t].push_back(runJob(all[i], blocks[i] ? blocks[i]->get() : nullptr));
                }
            }
        });
    }
    for (std::thread& th : threads) th.join();

    int calls = 0;
    for (int t = 0; t < THREADS; ++t) {
        for (std::size_t k = 0; k < results[t].size(); ++k, ++calls) {
            const std::size_t i = order[t][k];
            const Outcome& got = results[t][k];
            EXPECT_TRUE(got == expected[i]) << all[i].name << " on thread " << t << ": code " << got.code << " (expected "
                                            << expected[i].code << "), fault \"" << got.fault << "\"";
        }
    }
    EXPECT_EQ(calls, THREADS * ROUNDS * int(all.size()));
}

}  // namespace
}  // namespace qm::test
