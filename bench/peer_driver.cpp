// The filter measured the way the peer parsers are: in this process, on the
// default heap, best of 5 runs on one file.
//
//   qm_peer FILE           the import: timed around QM_Import and the freeing
//                          of its output block; MB/s of the file
//   qm_peer --write FILE   the export: FILE is imported and wrapped in a
//                          document untimed, then QM_Export to memory is timed
//                          with the freeing of its text block; MB/s of the
//                          CSS text written
//   qm_peer --copy-scan FILE  the copy scan of bench_main.cpp on the file:
//                          the rate of reading and copying every byte once
//   qm_peer --rules FILE   prints the number of top-level style rules (blocks
//                          at brace depth 0 that are no at-rules), to tell
//                          whether a peer that reports its rule count read
//                          the whole file
//
// Prints one line, "qm16_css MB/s" (MB = 10^6 bytes), as the peers do, so
// that scripts/bench can set the figures side by side.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/block_reader.h"
#include "hostkit/doc_builder.h"
#include "copy_scan.h"
#include "filter/exports.h"
#include "platform/platform.h"

namespace {

namespace platform = qm::platform;
constexpr int RUNS = 5;

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

[[noreturn]] void fail(const char* what, unsigned code) {
    std::fprintf(stderr, "qm_peer: %s failed with code %u\n", what, code);
    std::exit(1);
}

double importRate(const std::string& text) {
    double best = 1e30;
    for (int run = 0; run < RUNS; ++run) {
        platform::MemHandle block = nullptr;
        const auto start = std::chrono::steady_clock::now();
        const std::uint16_t code = QM_Import(0, 0, text.c_str(), &block, 0, 0);
        if (code == 0) platform::memFree(block);
        const auto stop = std::chrono::steady_clock::now();
        if (code != 0) fail("QM_Import", code);
        best = std::min(best, seconds(start, stop));
    }
    return double(text.size()) / 1e6 / best;
}

double exportRate(const std::string& text) {
    platform::MemHandle block = nullptr;
    if (std::uint16_t code = QM_Import(0, 0, text.c_str(), &block, 0, 0)) fail("QM_Import", code);
    const hostkit::ImportBlock parsed = hostkit::readImportBlock(block);
    platform::memFree(block);
    if (!parsed.ok()) {
        std::fprintf(stderr, "qm_peer: import block: %s\n", parsed.error.c_str());
        std::exit(1);
    }
    std::vector<std::vector<std::uint8_t>> records;
    for (const hostkit::BlockRecord& r : parsed.records) records.push_back(r.bytes);
    const std::vector<std::uint8_t> doc = hostkit::buildDocument(records);
    platform::MemHandle docBlock = platform::memAlloc(doc.size());
    std::memcpy(platform::memLock(docBlock), doc.data(), doc.size());
    platform::memUnlock(docBlock);

    double best = 1e30;
    std::uint32_t written = 0;
    for (int run = 0; run < RUNS; ++run) {
        platform::MemHandle out = nullptr;
        const auto start = std::chrono::steady_clock::now();
        const std::uint16_t code = QM_Export(docBlock, platform::memoryOutputHandle(), &out, nullptr, &written);
        if (code == 0) platform::memFree(out);
        const auto stop = std::chrono::steady_clock::now();
        if (code != 0) fail("QM_Export", code);
        best = std::min(best, seconds(start, stop));
    }
    platform::memFree(docBlock);
    return double(written) / 1e6 / best;
}


double copyScanRate(const std::string& text) {
    double best = 1e30;
    volatile std::size_t sink = 0;
    for (int run = 0; run < RUNS; ++run) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<char> out(text.size());
        sink = sink + bench::copyScan(text, out);
        const auto stop = std::chrono::steady_clock::now();
        best = std::min(best, seconds(start, stop));
    }
    return double(text.size()) / 1e6 / best;
}

// Style rules at brace depth 0 (blocks whose prelude holds no "@"), outside
// comments and strings.
std::size_t topLevelRules(const std::string& text) {
    std::size_t rules = 0, depth = 0;
    bool atRule = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            if (end == std::string::npos) break;
            i = end + 1;
        } else if (c == '"' || c == '\'') {
            for (++i; i < text.size() && text[i] != c && text[i] != '\n'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '@' && depth == 0) {
            atRule = true;
        } else if (c == ';' && depth == 0) {
            atRule = false;
        } else if (c == '{') {
            rules += depth++ == 0 && !atRule;
        } else if (c == '}' && depth > 0) {
            if (--depth == 0) atRule = false;
        }
    }
    return rules;
}

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc == 3 ? argv[1] : "";
    if (argc != 2 && !(argc == 3 && (std::strcmp(mode, "--write") == 0 || std::strcmp(mode, "--copy-scan") == 0 ||
                                      std::strcmp(mode, "--rules") == 0))) {
        std::fprintf(stderr, "usage: qm_peer [--write | --copy-scan | --rules] FILE\n");
        return 2;
    }
    const char* path = argv[argc - 1];
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "qm_peer: cannot read %s\n", path);
        return 2;
    }
    // Read at its size, so that the peak memory measured is the import's and
    // not that of a string growing by doubling.
    in.seekg(0, std::ios::end);
    std::string text(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0, std::ios::beg);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (std::strcmp(mode, "--rules") == 0)
        std::printf("%zu\n", topLevelRules(text));
    else if (std::strcmp(mode, "--copy-scan") == 0)
        std::printf("copy-scan %.1f\n", copyScanRate(text));
    else
        std::printf("qm16_css %.1f\n", std::strcmp(mode, "--write") == 0 ? exportRate(text) : importRate(text));
    return 0;
}
