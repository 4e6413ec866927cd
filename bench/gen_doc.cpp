// Writes a generated host document block with a given number of styles, for
// the peak-memory measurements: gen_doc STYLES FILE.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "generate.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen_doc STYLES FILE\n");
        return 2;
    }
    std::vector<std::uint8_t> doc = bench::document(std::strtoull(argv[1], nullptr, 10));
    std::ofstream(argv[2], std::ios::binary).write(reinterpret_cast<const char*>(doc.data()), std::streamsize(doc.size()));
    return 0;
}
