// Writes a generated style sheet: a framework-like one of a given size, for
// the peak-memory measurements (gen_css BYTES FILE), or one of COUNT
// distinct selectors with a declaration each, for the side-by-side table
// (gen_css --selectors COUNT FILE), or one of COUNT rules whose records all
// differ (gen_css --records COUNT FILE).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "generate.h"

int main(int argc, char** argv) {
    const bool selectors = argc == 4 && std::string(argv[1]) == "--selectors";
    const bool records = argc == 4 && std::string(argv[1]) == "--records";
    if (argc != 3 && !selectors && !records) {
        std::fprintf(stderr, "usage: gen_css BYTES FILE | gen_css --selectors COUNT FILE | gen_css --records COUNT FILE\n");
        return 2;
    }
    const std::size_t n = std::strtoull(argv[argc - 2], nullptr, 10);
    std::string text = selectors ? bench::distinctSelectors(n)
                       : records ? bench::distinctRecords(n)
                                 : bench::frameworkSheet(n);
    std::ofstream(argv[argc - 1], std::ios::binary) << text;
    return 0;
}
