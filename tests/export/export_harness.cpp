// The export test harness: runs the export through the conversion frame and
// checks the promises every call keeps, whatever its outcome.
#include "export_harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "export/exporter.h"
#include "filter/conversion.h"
#include "platform/host_standin.h"
#include "platform/platform.h"

namespace qm::test {

namespace {

// Values the export must not overwrite on failure.
platform::MemHandle untouchedHandle() { return reinterpret_cast<platform::MemHandle>(std::uintptr_t(0x5A5A5A50)); }
// Stored counts are detected by comparing with this value, so a real count of exactly 0xCDCDCDCD
// would read as not stored.
constexpr std::uint32_t UNTOUCHED_COUNT = 0xCDCDCDCD;

// Compares the block with a copy taken before the call. A null document has no lock or bytes to
// check.
void expectDocumentIntact(platform::MemHandle document, const Bytes& before) {
    if (!document) return;
    EXPECT_EQ(platform::lockCount(document), 0) << "document block left locked";
    EXPECT_TRUE(blockBytes(document) == before) << "document block changed";
}

// Checks failures only; what a success must store depends on the output kind, so the callers test
// that themselves.
void expectConsistent(const ExportOutcome& out) {
    if (out.code != FLT_OK) {
        EXPECT_FALSE(out.handedOver) << "a handle was stored on failure " << out.code;
        EXPECT_FALSE(out.counted) << "a count was stored on failure " << out.code;
    }
}

}  // namespace

ExportOutcome exportToMemory(platform::MemHandle document, const void* hostInfo) {
    // Must be copied before the run, or a change made by the export would be compared with itself.
    const Bytes before = blockBytes(document);
    platform::MemHandle text = untouchedHandle();
    std::uint32_t count = UNTOUCHED_COUNT;
    ExportOutcome out;
    out.code = runConversion<CssExporter>(document, platform::memoryOutputHandle(), &text, hostInfo, &count);
    out.handedOver = text != untouchedHandle();
    out.counted = count != UNTOUCHED_COUNT;
    out.count = count;
    expectDocumentIntact(document, before);
    expectConsistent(out);
    // Here text still holds the made-up handle, which names no block and must not reach lockCount,
    // blockBytes or memFree.
    if (!out.handedOver) return out;

    EXPECT_EQ(platform::lockCount(text), 0) << "text block handed over locked";
    // Contents and size are both taken before memFree, after which the handle is dead.
    const Bytes bytes = blockBytes(text);
    out.blockSize = platform::memSize(text);
    platform::memFree(text);
    out.zeroTerminated = !bytes.empty() && bytes.back() == 0;
    // The last byte is dropped whatever its value; zeroTerminated records whether it really was
    // zero.
    if (!bytes.empty()) out.text.assign(bytes.begin(), bytes.end() - 1);
    if (out.code == FLT_OK) {
        EXPECT_TRUE(out.counted);
        EXPECT_TRUE(out.zeroTerminated);
        // An export without rules gives count 0 and a block of 1 byte.
        EXPECT_EQ(out.blockSize, std::size_t(out.count) + 1) << "block is not the text plus one zero byte";
        EXPECT_EQ(out.text.size(), out.count);
    }
    return out;
}

ExportOutcome exportToMemory(const Bytes& document, const void* hostInfo) {
    GlobalBlock block(document);
    EXPECT_NE(block.get(), nullptr);
    return exportToMemory(block.get(), hostInfo);
}

ExportOutcome exportToMemory(const DocumentBuilder& document) { return exportToMemory(document.bytes()); }

ExportOutcome exportToFile(const Bytes& document, std::string_view existing, std::uint64_t position) {
    const std::string path = scratchFileName();
    platform::FileHandle file = platform::fileCreate(path.c_str());
    EXPECT_NE(file, nullptr);
    ExportOutcome out;
    if (!file) return out;
    if (!existing.empty()) {
        std::uint32_t stored = 0;
        EXPECT_TRUE(platform::fileWrite(file, existing.data(), std::uint32_t(existing.size()), &stored));
    }
    // The seek comes after existing is written, since writing moves the position; the export then
    // starts at position, which may lie inside the old content.
    EXPECT_TRUE(platform::fileSeek(file, position));

    GlobalBlock block(document);
    std::uint32_t count = UNTOUCHED_COUNT;
    // File output gets a handle pointer too, so that a handle stored by mistake shows up.
    platform::MemHandle text = untouchedHandle();
    out.code = runConversion<CssExporter>(block.get(), file, &text, nullptr, &count);
    platform::fileClose(file);
    out.handedOver = text != untouchedHandle();
    out.counted = count != UNTOUCHED_COUNT;
    out.count = count;
    expectDocumentIntact(block.get(), document);
    expectConsistent(out);
    EXPECT_FALSE(out.handedOver) << "file output stored a text handle";

    // Binary mode keeps each CR LF as written; text mode on Windows would turn it into a single
    // LF.
    std::ifstream in(path, std::ios::binary);
    // This takes in the existing bytes as well, so text can be longer than count.
    out.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Windows refuses to remove a file that is still open here.
    in.close();
    std::remove(path.c_str());
    return out;
}

// For example, em with the line font-style: italic gives "em {\r\n\tfont-style: italic;\r\n}\r\n".
std::string cssRule(std::string_view selector, std::initializer_list<std::string_view> lines) {
    std::string out(selector);
    out += " {";
    for (std::string_view line : lines) {
        out += "\r\n\t";
        out += line;
        out += ";";
    }
    out += "\r\n}\r\n";
    return out;
}

std::string scratchFileName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "export_scratch_";
    name += info ? std::string(info->test_suite_name()) + "_" + info->name() : "none";
    // Parameterised gtest names contain slashes, which would otherwise be taken as directories in
    // the path.
    for (char& c : name)
        if (!(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9') && c != '_') c = '_';
    return name + ".css";
}

}  // namespace qm::test
