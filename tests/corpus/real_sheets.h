// The real style sheets of tests/corpus/real, as the table in its README.md
// lists them: each row whose first cell is a `name.css` names a sheet, and
// its last cell gives the sheet's size in bytes (digits with commas). The
// corpus tests and the DLL's thread test read the sheets from this list, and
// fail, never skip, when the folder does not hold exactly the sheets listed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace qm::test {

struct RealSheet {
    std::filesystem::path path;
    std::uintmax_t bytes = 0;
};

// The rows of folder/README.md, in table order; empty when there is no
// README or no row.
inline std::vector<RealSheet> listedRealSheets(const std::filesystem::path& folder) {
    std::vector<RealSheet> sheets;
    std::ifstream in(folder / "README.md");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("| `", 0) != 0) continue;
        const std::size_t nameEnd = line.find('`', 3);
        if (nameEnd == std::string::npos) continue;
        const std::string name = line.substr(3, nameEnd - 3);
        if (name.size() < 5 || name.compare(name.size() - 4, 4, ".css") != 0) continue;
        const std::size_t lastBar = line.find_last_of('|');
        const std::size_t cellStart = line.find_last_of('|', lastBar - 1);
        if (lastBar == std::string::npos || cellStart == std::string::npos) continue;
        RealSheet sheet{folder / name, 0};
        for (std::size_t i = cellStart + 1; i < lastBar; ++i)
            if (line[i] >= '0' && line[i] <= '9') sheet.bytes = sheet.bytes * 10 + std::uintmax_t(line[i] - '0');
        sheets.push_back(sheet);
    }
    return sheets;
}

// What is wrong with folder against its list, one line per fault, or ""
// when every listed sheet is there with its size and every .css file in
// the folder is listed.
inline std::string realSheetFaults(const std::filesystem::path& folder, const std::vector<RealSheet>& listed) {
    std::string faults;
    if (listed.empty()) faults += "no sheet listed in " + (folder / "README.md").string() + "\n";
    for (const RealSheet& s : listed) {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(s.path, ec);
        if (ec)
            faults += "missing: " + s.path.string() + "\n";
        else if (size != s.bytes)
            faults += s.path.string() + ": " + std::to_string(size) + " bytes, listed with " + std::to_string(s.bytes) + "\n";
    }
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".css") continue;
        const bool known = std::any_of(listed.begin(), listed.end(), [&](const RealSheet& s) {
            return s.path.filename() == entry.path().filename();
        });
        if (!known) faults += "not listed in README.md: " + entry.path().string() + "\n";
    }
    if (ec) faults += "cannot read the folder " + folder.string() + "\n";
    return faults;
}

}  // namespace qm::test
