// The copy scan, the yardstick of the import figures: one pass that reads
// every byte, classifies it through a 256-entry table (the class table
// stands for what any reader must at least do with each byte) and copies it
// into out, which holds at least in.size() bytes. Returns the sum of the
// classes, so that the loop cannot be left out.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

// Not inlined (copy_scan.cpp, its loops aligned), so that every caller runs
// the same machine code.
std::size_t copyScan(const std::string& in, std::vector<char>& out);

}  // namespace bench
