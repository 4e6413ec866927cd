// Helpers of the import tests (see import_fixture.h).
#include "import_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "filter/conversion.h"
#include "import/importer.h"
#include "import/mapping.h"
#include "model/stylesheet.h"

namespace qm::test {

namespace {

// A handle value that no allocation returns, to see whether the importer
// stored anything.
platform::MemHandle untouchedHandle() { return reinterpret_cast<platform::MemHandle>(std::uintptr_t(0x5A5A5A50)); }

// Collects one record in memory, as the importer's staging does.
class RecordCollector : public RecordBuilder {
public:
    TrackedRecordView fixedPart() override { return TrackedRecordView(fixed.bytes.data(), WordWriteNotes(&written)); }
    // The new bytes are zeroed by the resize and counted into recordLength at once, so the length
    // must already cover the fixed part and the name. The pointer holds only until the next call,
    // since growing the tail may move it.
    std::uint8_t* appendSpace(std::size_t n) override {
        tail.resize(tail.size() + n);
        fixed.view().setRecordLength(fixed.view().recordLength() + static_cast<std::uint32_t>(n));
        return tail.data() + tail.size() - n;
    }
    RecordFixedPart fixed;
    std::uint64_t written = 0;  // not read: the collector keeps every byte
    std::vector<std::uint8_t> tail;
};

}  // namespace

ImportRun importText(const char* text) {
    ImportRun run;
    // Starting from a value no allocation gives makes any store visible, even one made by an
    // import that then fails.
    platform::MemHandle h = untouchedHandle();
    run.code = runConversion<CssImporter>(std::uintptr_t(0), std::uintptr_t(0), text, &h, std::uintptr_t(0),
                                          std::uintptr_t(0));
    run.handleStored = h != untouchedHandle();
    // A block is decoded and freed only after success. Its size is read first, while the handle is
    // still valid.
    if (run.code == FLT_OK && run.handleStored) {
        run.memSize = platform::memSize(h);
        run.block = readImportBlock(h);
        platform::memFree(h);
    }
    return run;
}

std::u16string latin1ToUtf16(const std::string& text) {
    std::u16string out;
    // Going through unsigned char keeps byte 0xE9 at U+00E9; where char is signed, a direct cast
    // would give 0xFFE9.
    for (char c : text) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    return out;
}

std::vector<std::uint8_t> utf16Text(const std::u16string& text, bool bigEndian) {
    std::vector<std::uint8_t> out;
    auto put = [&](char16_t u) {
        const auto hi = static_cast<std::uint8_t>(u >> 8), lo = static_cast<std::uint8_t>(u);
        out.push_back(bigEndian ? hi : lo);
        out.push_back(bigEndian ? lo : hi);
    };
    // The mark passes through put like any other unit, so it comes out as FF FE in little-endian
    // order and FE FF in big-endian.
    put(0xFEFF);
    for (char16_t u : text) put(u);
    put(0);
    return out;
}

BlockRecord importOne(const std::string& css) {
    ImportRun run = importCss(css);
    EXPECT_EQ(run.code, FLT_OK) << css;
    EXPECT_TRUE(run.block.ok()) << run.block.error;
    EXPECT_EQ(run.block.records.size(), 1u) << css;
    // The EXPECT checks above do not end the test, so a zeroed fixed part is returned to keep the
    // caller's field reads within bounds.
    if (run.block.records.size() != 1) {
        BlockRecord empty;
        empty.bytes.assign(RECORD_FIXED_BYTES, 0);
        return empty;
    }
    return std::move(run.block.records[0]);
}

BlockRecord mapByHand(const std::vector<std::pair<PropertyId, std::string>>& declarations) {
    Stylesheet sheet;
    sheet.addSelector("p");
    for (const auto& [id, value] : declarations) sheet.add(id, value);
    sheet.endRule();
    StyleValues values;
    sheet.resolve(0, values);

    RecordCollector out;
    RecordView rec = out.fixed.view();
    // These start values must be in place before the mapping runs: it may leave the colours unset,
    // and appendSpace adds to the length. The name takes 4 bytes, "p" and a zero unit in UTF-16.
    rec.setTextColor(TEXT_COLOR_UNSET);
    rec.setBackColor(BACK_COLOR_UNSET);
    rec.setNameBytes(4);
    rec.setRecordLength(RECORD_FIXED_BYTES + 4);
    std::u16string scratch;
    MapContext ctx(values, out, scratch);
    mapDeclarations(ctx);

    // Frame the record as the importer does and decode it.
    const std::uint8_t name[4] = {'p', 0, 0, 0};
    // Sized only after mapping, when the tail is complete: one 20-byte entry gives 16 + 274 + 4 +
    // 20 = 314 bytes.
    std::vector<std::uint8_t> block(IMPORT_HEADER_BYTES + RECORD_FIXED_BYTES + sizeof name + out.tail.size());
    std::uint8_t* at = std::copy(out.fixed.bytes.begin(), out.fixed.bytes.end(), block.data() + IMPORT_HEADER_BYTES);
    at = std::copy(name, name + sizeof name, at);
    std::copy(out.tail.begin(), out.tail.end(), at);
    // The header holds the block size, the offset of the first record, the fixed value and the
    // record count.
    storeU32(block.data(), static_cast<std::uint32_t>(block.size()));
    storeU32(block.data() + 4, IMPORT_HEADER_BYTES);
    storeU32(block.data() + 8, IMPORT_FIXED_VALUE);
    storeU32(block.data() + 12, 1);
    ImportBlock decoded = decodeImportBlock(block.data(), block.size());
    EXPECT_TRUE(decoded.ok()) << decoded.error;
    if (decoded.records.size() != 1) {
        BlockRecord empty;
        empty.bytes.assign(RECORD_FIXED_BYTES, 0);
        return empty;
    }
    return std::move(decoded.records[0]);
}

std::vector<std::uint32_t> tagsOf(const BlockRecord& record) {
    std::vector<std::uint32_t> tags;
    for (const BlockEntry& e : record.entries) tags.push_back(e.tag);
    return tags;
}

}  // namespace qm::test
