// Sixteen threads in qm16_css.dll at once, on the real style sheets of the
// folder named by QM_CORPUS (tests/corpus/real, every sheet its README
// lists; a missing one fails the test): each thread imports and exports its own mix of sheets
// (text into records, and a document of those records into CSS through
// both sinks) for a fixed number of calls, and every result must equal,
// byte for byte, what the same call gave when the calls ran one after
// another.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <thread>
#include <vector>

#include "corpus/real_sheets.h"
#include "hostkit/block_reader.h"
#include "hostkit/doc_builder.h"
#include "reliability/host_calls.h"

namespace qm::test {
namespace {

constexpr int THREADS = 16;
constexpr int CALLS_PER_THREAD = 60;

// The sheets' imports, and exports of documents made of their records.
std::vector<Job> corpusJobs(const std::vector<RealSheet>& listed) {
    std::vector<std::filesystem::path> sheets;
    for (const RealSheet& s : listed) sheets.push_back(s.path);
    std::sort(sheets.begin(), sheets.end());
    std::vector<Job> jobs;
    for (const auto& path : sheets) {
        std::ifstream in(path, std::ios::binary);
        Bytes text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        text.push_back(0);
        const std::string name = path.filename().string();
        const ImportResult imported = hostImport(text);
        jobs.push_back({"import " + name, true, text});
        if (imported.code != FLT_OK) continue;
        const hostkit::ImportBlock decoded = hostkit::decodeImportBlock(imported.block.data(), imported.block.size());
        if (!decoded.ok()) continue;
        const hostkit::ImportBlock* block = &decoded;
        std::vector<std::vector<std::uint8_t>> records;
        for (const auto& r : block->records) records.push_back(r.bytes);
        const Bytes document = hostkit::buildDocument(records);
        jobs.push_back({"export " + name, false, document, Sink::memory});
        jobs.push_back({"export " + name + " to a file", false, document, Sink::file});
    }
    return jobs;
}

TEST(Threads, SixteenThreadsOnTheCorpusGiveTheSerialResults) {
    const char* folder = std::getenv("QM_CORPUS");
    ASSERT_NE(folder, nullptr) << "QM_CORPUS names no folder of style sheets";
    const std::vector<RealSheet> listed = listedRealSheets(folder);
    ASSERT_EQ(realSheetFaults(folder, listed), "");
    const std::vector<Job> jobs = corpusJobs(listed);
    ASSERT_GE(jobs.size(), listed.size());
    std::vector<Outcome> serial;
    for (const Job& j : jobs) {
        serial.push_back(runJob(j));
        EXPECT_EQ(serial.back().fault, "") << j.name;
    }

    // Thread t starts at job 7t and steps by an odd stride of its own, so
    // the threads run different sheets at the same time.
    std::vector<std::vector<std::size_t>> order(THREADS);
    std::vector<std::vector<Outcome>> results(THREADS);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < THREADS) std::this_thread::yield();
            const std::size_t n = jobs.size();
            for (int k = 0; k < CALLS_PER_THREAD; ++k) {
                const std::size_t i = (std::size_t(7 * t) + std::size_t(k) * std::size_t(2 * (t % 4) + 1)) % n;
                order[t].push_back(i);
                results[t].push_back(runJob(jobs[i]));
            }
        });
    }
    for (std::thread& th : threads) th.join();

    int calls = 0;
    for (int t = 0; t < THREADS; ++t) {
        for (std::size_t k = 0; k < results[t].size(); ++k, ++calls) {
            const std::size_t i = order[t][k];
            EXPECT_TRUE(results[t][k] == serial[i]) << jobs[i].name << " on thread " << t << ": code "
                                                   << results[t][k].code << " (serially " << serial[i].code
                                                   << "), fault \"" << results[t][k].fault << "\"";
        }
    }
    EXPECT_EQ(calls, THREADS * CALLS_PER_THREAD);
    std::cout << jobs.size() << " jobs, " << calls << " calls on " << THREADS << " threads\n";
}

}  // namespace
}  // namespace qm::test
