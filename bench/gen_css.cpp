// Writes a generated framework-like style sheet of a given size, for the
// peak-memory measurements: gen_css BYTES FILE.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "generate.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen_css BYTES FILE\n");
        return 2;
    }
    std::string text = bench::frameworkSheet(std::strtoull(argv[1], nullptr, 10));
    std::ofstream(argv[2], std::ios::binary) << text;
    return 0;
}
