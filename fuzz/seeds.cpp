// Writes the seed documents of fuzz_export: each representative document
// block whole, and its style records alone (the target also reads an input
// as the records of a document it builds around them). The CSS seeds of the
// other targets are plain text files kept by hand.
//
//   fuzz_seeds DIR      writes DIR/<name>.doc and DIR/<name>.records
//
// Documents longer than the fuzzers' input limit (scripts/fuzz) and empty
// record runs are left out.
#include <cstdio>
#include <string>

#include "reliability/samples.h"

namespace {

constexpr std::size_t kMaxSeedBytes = 8192;  // -max_len of scripts/fuzz

bool writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > kMaxSeedBytes) return true;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    auto documents = qm::test::sampleDocuments();
    for (auto& d : qm::test::rejectedDocuments()) documents.push_back(std::move(d));
    for (const auto& d : documents) {
        const bool ok = writeFile(dir + "/" + d.name + ".doc", d.bytes.data(), d.bytes.size()) &&
                        writeFile(dir + "/" + d.name + ".records", d.bytes.data() + d.firstRecord,
                                  d.bytes.size() - d.firstRecord);
        if (!ok) {
            std::fprintf(stderr, "fuzz_seeds: cannot write %s/%s\n", dir.c_str(), d.name.c_str());
            return 1;
        }
    }
    return 0;
}
