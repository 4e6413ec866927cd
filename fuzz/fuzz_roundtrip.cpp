// Fuzzes the trip a style sheet makes through the host: CSS to records, the
// records into a document block, the block back to CSS, and that CSS to
// records again. No step may fail except the export with 11, for a style
// name that no selector may hold, and every output passes its validator.
#include "blocks.h"
#include "filter/exports.h"
#include "fuzz_common.h"

namespace {

namespace platform = qm::platform;

// Imports NUL-terminated text; returns false when the import found no rule.
bool importText(std::vector<std::uint8_t> text, std::vector<std::uint8_t>& block) {
    text.push_back(0);
    platform::MemHandle out = nullptr;
    std::uint16_t code = QM_Import(0, 0, reinterpret_cast<const char*>(text.data()), &out, 0, 0);
    if (code == 1 || code == 9) return false;
    if (code != 0) fuzz::die("import failed", std::to_string(code));
    block = fuzz::takeBlock(out);
    fuzz::checkImportBlock(block);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> block;
    if (!importText(std::vector<std::uint8_t>(data, data + size), block)) return 0;
    std::string why;
    auto parsed = hostkit::parseImportBlock(block.data(), block.size(), &why);
    if (!parsed) fuzz::die("import block undecodable", why);
    std::vector<std::vector<std::uint8_t>> records;
    for (const auto& r : parsed->records) records.push_back(r.bytes);
    std::vector<std::uint8_t> doc = hostkit::buildDocument(records);

    platform::MemHandle docBlock = fuzz::makeBlock(doc.data(), doc.size());
    platform::MemHandle text = nullptr;
    std::uint32_t written = 0;
    std::uint16_t code = QM_Export(docBlock, platform::memoryOutputHandle(), &text, nullptr, &written);
    platform::memFree(docBlock);
    if (code == 11) {
        fuzz::checkNothingLeft();
        return 0;
    }
    if (code != 0) fuzz::die("export failed", std::to_string(code));
    std::vector<std::uint8_t> css = fuzz::takeBlock(text, written);
    fuzz::checkCss(css);
    std::vector<std::uint8_t> again;
    importText(css, again);
    fuzz::checkNothingLeft();
    return 0;
}
