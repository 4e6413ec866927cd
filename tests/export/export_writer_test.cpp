// The CSS text the export writes and its two sinks: the exact layout, the
// host's file position, output that takes several flushes, lines longer
// than the text buffer, and failures of allocation, growth, locking,
// truncation and writing (injected through the call table).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "export/exporter.h"
#include "export_harness.h"
#include "filter/conversion.h"
#include "platform/faults.h"
#include "platform/host_standin.h"

namespace qm::test {
namespace {

using R = StyleRecordBuilder;

R italicCharacter(std::u16string_view name) {
    R r = R::character(name);
    r.fields().setCharMask(CHAR_ITALIC);
    r.fields().setItalic(1);
    return r;
}

// A document of count styles whose text is far longer than one buffer.
DocumentBuilder manyStyles(int count) {
    DocumentBuilder d;
    for (int i = 0; i < count; ++i) {
        R r = R::character(u"Style " + std::u16string(1, char16_t(u'A' + i % 26)));
        r.fields().setCharMask(CHAR_FACE | CHAR_SIZE | CHAR_UNDERLINE | CHAR_TEXT_COLOR);
        r.face("Courier New");
        r.fields().setFontHeight(std::int16_t(-20 * (i % 50)));
        r.fields().setUnderline(1);
        r.fields().setTextColor(std::uint32_t(i) * 0x010203);
        d.add(r);
    }
    return d;
}

TEST(ExportText, ExactLayout) {
    R face = R::character(u"Code Sample");
    face.fields().setCharMask(CHAR_FACE | CHAR_UNDERLINE);
    face.face("Times New Roman");
    face.fields().setUnderline(1);
    DocumentBuilder d;
    d.add(italicCharacter(u"em")).add(face).add(R::paragraph(u"Body"));
    const std::string expected =
        "em {\r\n\tfont-style: italic;\r\n}\r\n"
        "Code_Sample {\r\n\tfont-family: 'Times New Roman';\r\n\ttext-decoration: underline ;\r\n}\r\n"
        "Body {\r\n\ttext-align: left;\r\n\tfont-style: normal;\r\n}\r\n";
    const ExportOutcome memory = exportToMemory(d);
    EXPECT_EQ(memory.code, FLT_OK);
    EXPECT_EQ(memory.text, expected);
    EXPECT_EQ(memory.count, expected.size());
    const ExportOutcome file = exportToFile(d.bytes());
    EXPECT_EQ(file.code, FLT_OK);
    EXPECT_EQ(file.text, expected);
    EXPECT_EQ(file.count, expected.size());
}

TEST(ExportText, NothingToWrite) {
    DocumentBuilder d;
    d.add(R(0, u"not a style"));
    const ExportOutcome memory = exportToMemory(d);
    EXPECT_EQ(memory.code, FLT_OK);
    EXPECT_EQ(memory.blockSize, 1u);
    EXPECT_EQ(memory.count, 0u);
    // The file is still cut off at the host's position.
    const ExportOutcome file = exportToFile(d.bytes(), "HELLO WORLD", 5);
    EXPECT_EQ(file.code, FLT_OK);
    EXPECT_EQ(file.text, "HELLO");
    EXPECT_EQ(file.count, 0u);
}

TEST(ExportText, FileOutputStartsAtTheHostsPosition) {
    DocumentBuilder d;
    d.add(italicCharacter(u"em"));
    const std::string rule = "em {\r\n\tfont-style: italic;\r\n}\r\n";
    const std::string tail(200, 'z');  // longer than the text: all of it is cut off
    const ExportOutcome out = exportToFile(d.bytes(), "0123456789" + tail, 4);
    EXPECT_EQ(out.code, FLT_OK);
    EXPECT_EQ(out.text, "0123" + rule);
    EXPECT_EQ(out.count, rule.size());
}

TEST(ExportText, LongOutputIsTheSameInBothSinks) {
    const DocumentBuilder d = manyStyles(600);
    std::string expected;
    for (int i = 0; i < 600; ++i) {
        std::string size = std::to_string(i % 50);
        const std::uint32_t c = std::uint32_t(i) * 0x010203;
        char color[8];
        std::snprintf(color, sizeof color, "%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        std::vector<std::string> lines = {"font-family: 'Courier New'"};
        if (i % 50) lines.push_back("font-size: " + size + "pt");
        lines.push_back("text-decoration: underline ");
        lines.push_back(std::string("color: #") + color);
        std::string rule = std::string("Style_") + char('A' + i % 26) + " {";
        for (const auto& l : lines) rule += "\r\n\t" + l + ";";
        expected += rule + "\r\n}\r\n";
    }
    ASSERT_GT(expected.size(), 8u * 6000);

    const ExportOutcome memory = exportToMemory(d);
    EXPECT_EQ(memory.code, FLT_OK);
    EXPECT_EQ(memory.text, expected);
    const ExportOutcome file = exportToFile(d.bytes());
    EXPECT_EQ(file.code, FLT_OK);
    EXPECT_EQ(file.text, expected);
    EXPECT_EQ(file.count, memory.count);
    // Several flushes, each of 6000 bytes or more but the last.
    const int writes = platform::faults::callCount(platform::faults::Call::write);
    EXPECT_GE(writes, 8);
    EXPECT_LE(std::size_t(writes), expected.size() / 6000 + 1);
}

// Heads longer than 1023 bytes are written whole, including one longer than
// the text buffer itself, wherever the buffer's fill stands.
TEST(ExportText, LongStyleNamesAreWrittenWhole) {
    for (std::size_t length : {1023u, 1500u, 6100u, 7990u, 8000u, 8001u, 20000u, 32766u}) {
        DocumentBuilder d;
        std::string expected;
        for (int i = 0; i < 3; ++i) {
            const std::u16string name(length, char16_t(u'a' + i));
            d.add(italicCharacter(u"x")).add(italicCharacter(name));
            expected += "x {\r\n\tfont-style: italic;\r\n}\r\n" + std::string(length, char('a' + i)) +
                        " {\r\n\tfont-style: italic;\r\n}\r\n";
        }
        const ExportOutcome memory = exportToMemory(d);
        EXPECT_EQ(memory.code, FLT_OK) << length;
        EXPECT_TRUE(memory.text == expected) << length;
        const ExportOutcome file = exportToFile(d.bytes());
        EXPECT_TRUE(file.text == expected) << length;
        EXPECT_EQ(file.count, expected.size()) << length;
    }
}

namespace faults = platform::faults;
using Call = faults::Call;

struct Faulted {
    ResultCode code = 0;
    int fired = 0;
};

// Runs a memory export with the n-th call of one kind failing and checks
// that nothing is handed over, leaked or left locked.
Faulted memoryExportWithFault(const Bytes& document, Call kind, int n) {
    GlobalBlock block(document);
    const std::size_t blocks = platform::liveBlocks();
    const std::size_t locks = platform::outstandingLocks();
    platform::MemHandle text = nullptr;
    std::uint32_t count = 7;
    faults::resetFaults();
    faults::failNth(kind, n);
    Faulted out;
    out.code = runConversion<CssExporter>(block.get(), platform::memoryOutputHandle(), &text,
                                          static_cast<const void*>(nullptr), &count);
    out.fired = faults::faultsFired(kind);
    faults::resetFaults();
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(platform::liveBlocks(), blocks);
    EXPECT_EQ(platform::outstandingLocks(), locks);
    EXPECT_EQ(platform::lockCount(block.get()), 0);
    return out;
}

// Calls of one kind in a clean memory export of document.
int memoryExportCalls(const Bytes& document, Call kind) {
    GlobalBlock block(document);
    platform::MemHandle text = nullptr;
    std::uint32_t count = 0;
    faults::resetFaults();
    EXPECT_EQ(runConversion<CssExporter>(block.get(), platform::memoryOutputHandle(), &text,
                                         static_cast<const void*>(nullptr), &count),
              FLT_OK);
    const int calls = faults::callCount(kind);
    platform::memFree(text);
    return calls;
}

TEST(ExportFaults, EveryMemoryFailureGivesItsCode) {
    // Output long enough for several growths of the block and a final cut:
    // the block grows towards the size the text is heading for, so it takes
    // text of some hundred kilobytes to grow more than once.
    const Bytes document = manyStyles(3000).bytes();
    struct Case {
        Call kind;
        int minimumCalls;
    } cases[] = {{Call::alloc, 1}, {Call::realloc, 3}, {Call::lock, 3}};
    for (const Case& c : cases) {
        const int calls = memoryExportCalls(document, c.kind);
        EXPECT_GE(calls, c.minimumCalls) << int(c.kind);
        for (int n = 1; n <= calls; ++n) {
            const Faulted out = memoryExportWithFault(document, c.kind, n);
            EXPECT_EQ(out.fired, 1) << int(c.kind) << " call " << n;
            // The first lock is the document's: that block is unusable input.
            const ResultCode expected = (c.kind == Call::lock && n == 1) ? FLT_ERR_INPUT : FLT_ERR_MEMORY;
            EXPECT_EQ(out.code, expected) << int(c.kind) << " call " << n;
        }
    }
}

TEST(ExportFaults, FinalCutOfTheBlockIsAMemoryFailure) {
    const Bytes document = manyStyles(300).bytes();
    const int calls = memoryExportCalls(document, Call::realloc);
    const Faulted out = memoryExportWithFault(document, Call::realloc, calls);
    EXPECT_EQ(out.fired, 1);
    EXPECT_EQ(out.code, FLT_ERR_MEMORY);
}

// The memory block grows geometrically: an export of hundreds of flushes
// re-allocates it a dozen times at most, the final cut included.
TEST(ExportFaults, LargeMemoryExportGrowsTheBlockAFewTimes) {
    const Bytes document = manyStyles(20000).bytes();
    const int calls = memoryExportCalls(document, Call::realloc);
    EXPECT_GE(calls, 2);
    EXPECT_LE(calls, 12);
}

TEST(ExportFaults, EveryFileFailureGivesWriteError) {
    const DocumentBuilder d = manyStyles(300);
    const ExportOutcome clean = exportToFile(d.bytes());
    ASSERT_EQ(clean.code, FLT_OK);
    const int writes = faults::callCount(Call::write);
    ASSERT_GE(writes, 3);
    for (Call kind : {Call::write, Call::shortWrite}) {
        for (int n = 1; n <= writes; ++n) {
            faults::resetFaults();
            faults::failNth(kind, n);
            const ExportOutcome out = exportToFile(d.bytes());
            EXPECT_EQ(faults::faultsFired(kind), 1);
            faults::resetFaults();
            EXPECT_EQ(out.code, FLT_ERR_WRITE) << int(kind) << " write " << n;
            // What earlier flushes wrote stays in the file.
            EXPECT_LT(out.text.size(), clean.text.size());
            EXPECT_EQ(clean.text.compare(0, out.text.size(), out.text), 0);
            if (kind == Call::write && n > 1) {
                EXPECT_GE(out.text.size(), 6000u);
            }
        }
    }
    faults::resetFaults();
    faults::failNth(Call::truncate, 1);
    const ExportOutcome out = exportToFile(d.bytes(), "HELLO WORLD", 5);
    EXPECT_EQ(faults::faultsFired(Call::truncate), 1);
    faults::resetFaults();
    EXPECT_EQ(out.code, FLT_ERR_WRITE);
    EXPECT_EQ(out.text, "HELLO WORLD");
}

// A style name with characters above 0x7F goes through the code page: a
// failed conversion is measured and tried once more; when the measuring or
// the second try fails as well, the export fails with 9. The test's own
// wrapper in the call table fails the conversions it is told to.
TEST(ExportFaults, FailedStyleNameConversionIsGeneralFailure) {
    static unsigned failing = 0;  // bit k: the (k+1)-th conversion fails
    static int calls = 0;
    struct Case {
        unsigned failing;
        ResultCode code;
        int calls;  // conversions asked for
    } cases[] = {
        {0b000, FLT_OK, 1}, {0b001, FLT_OK, 3},  // the retry converts the name
        {0b011, FLT_ERR_GENERAL, 2},             // measuring fails
        {0b101, FLT_ERR_GENERAL, 3},             // the second try fails
    };
    DocumentBuilder d;
    d.add(italicCharacter(u"caf\u00e9"));
    for (const Case& c : cases) {
        failing = c.failing;
        calls = 0;
        platform::callTable().wideToAnsi = [](const char16_t* src, int n, char* dst, int capacity) {
            const bool fails = calls < 32 && (failing >> calls & 1) != 0;
            ++calls;
            return fails ? 0 : platform::systemCalls().wideToAnsi(src, n, dst, capacity);
        };
        const ExportOutcome out = exportToMemory(d);
        platform::restoreEntry(platform::Entry::wideToAnsi);
        EXPECT_EQ(out.code, c.code) << c.failing;
        EXPECT_EQ(calls, c.calls) << c.failing;
        if (c.code == FLT_OK) {
            EXPECT_EQ(out.text, "caf\xE9 {\r\n\tfont-style: italic;\r\n}\r\n") << c.failing;
        }
    }
}

TEST(ExportFaults, UnknownHandleIsUnusableInput) {
    // Only an account of blocks tells a foreign handle from a block's.
    if (!platform::keepsBlockAccounting()) GTEST_SKIP() << "this platform keeps no account of blocks";
    int notABlock = 0;
    EXPECT_EQ(exportToMemory(platform::MemHandle(&notABlock)).code, FLT_ERR_INPUT);
}

}  // namespace
}  // namespace qm::test
