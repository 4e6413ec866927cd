/*
 * Copies the input while adding up a class value for each byte, looked up in a table built on the
 * first call; "a {;}" gives 8 + 1 + 4 + 2 = 15.
 */
#include "copy_scan.h"

#include <array>
#include <cstdint>

namespace bench {

std::size_t copyScan(const std::string& in, std::vector<char>& out) {
    static const std::array<std::uint8_t, 256> classes = [] {
        std::array<std::uint8_t, 256> t{};
        for (int c = 0; c < 256; ++c) t[c] = std::uint8_t((c == '{') | (c == '}') << 1 | (c == ';') << 2 | (c <= ' ') << 3);
        return t;
    }();
    std::size_t marks = 0;
    char* o = out.data();
    for (unsigned char c : in) {
        marks += classes[c];
        *o++ = char(c);
    }
    return marks;
}

}  // namespace bench
