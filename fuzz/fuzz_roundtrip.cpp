// Fuzzes the trip a style sheet makes through the host: CSS to records, the
// records into a document block, the block back to CSS, and that CSS to
// records again. Once the first import has found a rule, no step may fail
// except the export with 11, for a style name that no selector may hold;
// every output passes its validator, and CSS the export wrote imports into
// at most as many records as it has rules (unless it starts with the bytes
// of a byte-order mark, which make it UTF-16 or UTF-8 to the import).
#include <algorithm>

#include "hostkit/block_reader.h"
#include "hostkit/doc_builder.h"
#include "filter/exports.h"
#include "fuzz_common.h"

namespace {

namespace platform = qm::platform;

// Imports text (given without its zero); the code, and the block on success.
std::uint16_t importText(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& block) {
    // Three zeros: text that starts like a byte-order mark is read as
    // UTF-16 and needs a whole zero unit.
    std::vector<std::uint8_t> text(data, data + size);
    text.insert(text.end(), 3, 0);
    platform::MemHandle out = nullptr;
    const std::uint16_t code = QM_Import(0, 0, reinterpret_cast<const char*>(text.data()), &out, 0, 0);
    if (code == 0) {
        block = fuzz::takeBlock(out);
        fuzz::checkImportBlock(block);
    } else if (out) {
        fuzz::die("a failed import stored a block");
    }
    return code;
}

std::size_t countRules(const std::vector<std::uint8_t>& css) {
    static const char kTail[] = "\r\n}\r\n";
    std::size_t n = 0;
    for (auto it = css.begin(); (it = std::search(it, css.end(), kTail, kTail + 5)) != css.end(); it += 5) ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> block;
    const std::uint16_t first = importText(data, size, block);
    if (first == 1 || first == 9) return 0;
    if (first != 0) fuzz::die("import failed", std::to_string(first));
    const hostkit::ImportBlock parsed = hostkit::decodeImportBlock(block.data(), block.size());
    if (!parsed.ok()) fuzz::die("import block undecodable", parsed.error);
    std::vector<std::vector<std::uint8_t>> records;
    for (const auto& r : parsed.records) records.push_back(r.bytes);
    const std::vector<std::uint8_t> doc = hostkit::buildDocument(records);

    platform::MemHandle docBlock = fuzz::makeBlock(doc.data(), doc.size());
    platform::MemHandle text = nullptr;
    std::uint32_t written = 0;
    const std::uint16_t code = QM_Export(docBlock, platform::memoryOutputHandle(), &text, nullptr, &written);
    platform::memFree(docBlock);
    if (code == 11) {
        if (text) fuzz::die("a failed export stored a block");
        fuzz::checkNothingLeft();
        return 0;
    }
    if (code != 0) fuzz::die("export failed", std::to_string(code));
    const std::vector<std::uint8_t> css = fuzz::takeBlock(text, written);
    fuzz::checkCss(css);

    std::vector<std::uint8_t> again;
    const std::uint16_t second = importText(css.data(), css.size(), again);
    // A style whose name starts with the bytes of a byte-order mark gives
    // CSS that the import reads as UTF-16 or as UTF-8 behind the mark: it
    // need not import.
    const bool markFirst = css.size() >= 2 && ((css[0] == 0xFE && css[1] == 0xFF) || (css[0] == 0xFF && css[1] == 0xFE) ||
                                               (css.size() >= 3 && css[0] == 0xEF && css[1] == 0xBB && css[2] == 0xBF));
    if (markFirst) {
        if (second != 0 && second != 1 && second != 9) fuzz::die("unexpected code:", std::to_string(second));
    } else if (css.empty()) {
        if (second != 1) fuzz::die("empty CSS did not give 1:", std::to_string(second));
    } else {
        if (second != 0) fuzz::die("exported CSS did not import:", std::to_string(second));
        if (qm::loadU32(again.data() + 12) > countRules(css)) fuzz::die("more records than exported rules");
    }
    fuzz::checkNothingLeft();
    return 0;
}
