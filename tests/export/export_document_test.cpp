// The export's handling of the host document block: opening and header
// checks with their codes, the walk over named sections and fixed-head
// entries, the style table chunk and head, the record filter, and blocks
// that are cut short or lie about their lengths.
#include <gtest/gtest.h>

#include <vector>

#include "export/exporter.h"
#include "export_harness.h"
#include "filter/conversion.h"

namespace qm::test {
namespace {

using R = StyleRecordBuilder;

// The text a neutral paragraph style gives.
std::string plainParagraph(std::string_view selector) {
    return cssRule(selector, {"text-align: left", "margin: 0pt 0pt 0pt 0pt", "text-indent: 0pt", "font-style: normal"});
}

// A character style that gives exactly one line, font-style: italic.
R italicCharacter(std::u16string_view name) {
    R r = R::character(name);
    r.fields().setCharMask(CHAR_ITALIC);
    r.fields().setItalic(1);
    return r;
}
std::string italicRule(std::string_view selector) { return cssRule(selector, {"font-style: italic"}); }

DocumentBuilder twoStyles() {
    DocumentBuilder d;
    d.add(R::paragraph(u"p")).add(italicCharacter(u"em"));
    return d;
}

TEST(ExportOpening, HeaderChecksGiveTheirCodes) {
    struct Case {
        std::uint16_t version, sectionCount;
        std::uint32_t sectionOffset;
        ResultCode expected;
    } cases[] = {
        {899, 1, 14, FLT_ERR_INPUT},   {900, 1, 14, FLT_OK},         {1600, 1, 14, FLT_OK},
        {1601, 1, 14, FLT_ERR_VERSION}, {1601, 0, 3, FLT_ERR_VERSION}, {0xFFFF, 1, 14, FLT_ERR_VERSION},
        {1200, 0, 14, FLT_ERR_INPUT},  {1200, 1, 13, FLT_ERR_INPUT},  {0, 0, 0, FLT_ERR_INPUT},
    };
    for (const Case& c : cases) {
        DocumentBuilder d = twoStyles();
        d.version = c.version;
        d.sectionCount = c.sectionCount;
        d.sectionOffset = c.sectionOffset;
        const ExportOutcome out = exportToMemory(d);
        EXPECT_EQ(out.code, c.expected) << "version " << c.version << " sections " << c.sectionCount << " offset "
                                        << c.sectionOffset;
        if (c.expected == FLT_OK) {
            EXPECT_EQ(out.text, plainParagraph("p") + italicRule("em"));
        }
    }
}

TEST(ExportOpening, BlockHandleAndSizeChecks) {
    EXPECT_EQ(exportToMemory(platform::MemHandle(nullptr)).code, FLT_ERR_INPUT);
    // 14 bytes are only a header and are rejected unread; from 15 bytes on
    // the header is read, as the version code shows.
    Bytes header = DocumentBuilder{}.bytes();
    header[0] = 0x41;  // version 1601
    header[1] = 0x06;
    EXPECT_EQ(exportToMemory(Bytes(header.begin(), header.begin() + 14)).code, FLT_ERR_INPUT);
    EXPECT_EQ(exportToMemory(Bytes(header.begin(), header.begin() + 15)).code, FLT_ERR_VERSION);
    // A valid header in 15 bytes passes its checks, but the section it
    // points at is not there.
    const Bytes valid = DocumentBuilder{}.bytes();
    EXPECT_EQ(exportToMemory(Bytes(valid.begin(), valid.begin() + 15)).code, FLT_ERR_INPUT);
}

TEST(ExportOpening, MemoryOutputWithoutHandlePointerFailsBeforeTheWalk) {
    DocumentBuilder d = twoStyles();
    d.sections[0].type = 3;  // the walk would fail with 1
    GlobalBlock block(d.bytes());
    std::uint32_t count = 7;
    EXPECT_EQ(runConversion<CssExporter>(block.get(), platform::memoryOutputHandle(), static_cast<platform::MemHandle*>(nullptr),
                                         static_cast<const void*>(nullptr), &count),
              FLT_ERR_WRITE);
    EXPECT_EQ(count, 7u);
}

TEST(ExportOpening, NullFileHandleIsAWriteFailure) {
    GlobalBlock block(twoStyles().bytes());
    std::uint32_t count = 7;
    EXPECT_EQ(runConversion<CssExporter>(block.get(), platform::FileHandle(nullptr), static_cast<platform::MemHandle*>(nullptr),
                                         static_cast<const void*>(nullptr), &count),
              FLT_ERR_WRITE);
    EXPECT_EQ(count, 7u);
}

TEST(ExportOpening, NullCountPointerStillSucceeds) {
    GlobalBlock block(twoStyles().bytes());
    platform::MemHandle text = nullptr;
    EXPECT_EQ(runConversion<CssExporter>(block.get(), platform::memoryOutputHandle(), &text,
                                         static_cast<const void*>(nullptr), static_cast<std::uint32_t*>(nullptr)),
              FLT_OK);
    GlobalBlock owned(text);
    const Bytes bytes = blockBytes(text);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end() - 1), plainParagraph("p") + italicRule("em"));
}

TEST(ExportOpening, HostInfoBlockChangesNothing) {
    const std::vector<std::uint8_t> hostInfo(450, 0xEE);
    const Bytes doc = twoStyles().bytes();
    const ExportOutcome with = exportToMemory(doc, hostInfo.data());
    const ExportOutcome without = exportToMemory(doc, nullptr);
    EXPECT_EQ(with.code, FLT_OK);
    EXPECT_EQ(with.text, without.text);
}

TEST(ExportWalk, NamedSectionsAreSteppedOverByTheirLengths) {
    DocumentBuilder d = twoStyles();
    d.afterHeader = Bytes(6, 0x11);  // sectionOffset 20
    d.sections = {NamedSection{u"", 2, {}}, NamedSection{u"Section name", 2, Bytes(300, 0x22)},
                  NamedSection{u"x", 2, Bytes(1, 0x33)}};
    EXPECT_EQ(exportToMemory(d).text, plainParagraph("p") + italicRule("em"));

    d.sections[2].type = 3;
    EXPECT_EQ(exportToMemory(d).code, FLT_ERR_INPUT);
}

TEST(ExportWalk, FixedHeadEntriesAreWalkedWithoutSectionChecks) {
    DocumentBuilder d = twoStyles();
    d.sections = {NamedSection{u"Never checked", 3, Bytes(10, 0)}};
    d.entries = {Bytes(), Bytes(100, 0x44), Bytes(3, 0x55)};
    EXPECT_EQ(exportToMemory(d).text, plainParagraph("p") + italicRule("em"));
}

TEST(ExportWalk, ShortChunkOrNoStylesExportNothing) {
    struct Case {
        std::optional<std::uint32_t> chunkLength;
        std::optional<std::uint16_t> styleCount;
        bool exported;
    } cases[] = {{48, {}, false}, {0, {}, false}, {49, {}, true}, {{}, 0, false}, {0xFFFFFFFF, {}, true}};
    for (const Case& c : cases) {
        DocumentBuilder d = twoStyles();
        d.chunkLength = c.chunkLength;
        d.styleCount = c.styleCount;
        const ExportOutcome memory = exportToMemory(d);
        EXPECT_EQ(memory.code, FLT_OK);
        EXPECT_EQ(memory.text, c.exported ? plainParagraph("p") + italicRule("em") : "");
        EXPECT_EQ(memory.count, memory.text.size());
    }
    // With 48 bytes or less the table head is not even read.
    DocumentBuilder d;
    d.chunkLength = 48;
    Bytes bytes = d.bytes();
    bytes.resize(d.firstRecordOffset() - d.headLength);  // the chunk's 8 bytes and nothing after
    const ExportOutcome out = exportToMemory(bytes);
    EXPECT_EQ(out.code, FLT_OK);
    EXPECT_EQ(out.blockSize, 1u);
}

TEST(ExportWalk, LeadBlocksAndHeadLengthPlaceTheFirstRecord) {
    DocumentBuilder d = twoStyles();
    d.headLength = 60;
    d.lead1 = Bytes(7, 0x66);
    d.lead2 = Bytes(300, 0x77);
    d.trailer = Bytes(50, 0x88);
    EXPECT_EQ(exportToMemory(d).text, plainParagraph("p") + italicRule("em"));
}

TEST(ExportFilter, SkippedRecordsStillCountForBasedOnNumbers) {
    DocumentBuilder d;
    R parent = R::character(u"parent");
    parent.fields().setCharMask(CHAR_ITALIC | CHAR_WEIGHT);
    parent.fields().setItalic(1);
    parent.fields().setFontWeight(700);
    R child = R::character(u"child").basedOn(5);
    child.fields().setCharMask(CHAR_ITALIC | CHAR_WEIGHT);
    child.fields().setItalic(1);
    child.fields().setFontWeight(400);
    d.add(R::paragraph(u""))                          // 1: empty name
        .add(R(0, u"kind0"))                          // 2: neither kind
        .add(R(3, u"kind3"))                          // 3: neither kind
        .add(R::paragraph(u"").rawName(std::u16string_view(u"\0x\0", 3)))  // 4: empty up to its zero unit
        .add(parent)                                  // 5
        .add(child);                                  // 6, based on 5
    EXPECT_EQ(exportToMemory(d).text, cssRule("parent", {"font-weight: bold", "font-style: italic"}) +
                                          cssRule("child", {"font-weight: normal"}));
}

TEST(ExportFilter, OnlyTheFirstNormalStyleIsSkipped) {
    DocumentBuilder d;
    d.add(R(0, u"[NORMAL]"))  // not a style: does not use up the test
        .add(italicCharacter(u"[normal]"))
        .add(italicCharacter(u"[NORMAL]"))
        .add(italicCharacter(u"[NORMAL] x"));
    EXPECT_EQ(exportToMemory(d).text, italicRule("[NORMAL]") + italicRule("[NORMAL]_x"));

    DocumentBuilder similar;
    similar.add(italicCharacter(u"[NORMAL")).add(italicCharacter(u"[N\u00d2RMAL]")).add(italicCharacter(u"[NoRmAl]"));
    const ExportOutcome out = exportToMemory(similar);
    EXPECT_EQ(out.code, FLT_OK);
    EXPECT_EQ(out.text.find("[NORMAL {"), 0u);
    EXPECT_EQ(out.text.find("[NoRmAl]"), std::string::npos);
}

TEST(ExportFilter, NameWithoutZeroUnitEndsAtNameBytes) {
    DocumentBuilder d;
    d.add(italicCharacter(u"").rawName(u"abcdef").nameBytesField(8).tail(Bytes(4, 0)));
    EXPECT_EQ(exportToMemory(d).text, italicRule("abcd"));
    DocumentBuilder odd;
    odd.add(italicCharacter(u"").rawName(u"abc").nameBytesField(5));  // the odd byte is no unit
    EXPECT_EQ(exportToMemory(odd).text, italicRule("ab"));
}

// Lengths that would take a read outside the block, or records that do not
// hold their own fixed part and name, make the block malformed.
TEST(ExportRobustness, LyingLengthsAreMalformed) {
    struct Case {
        const char* what;
        void (*damage)(DocumentBuilder&);
    } cases[] = {
        {"section offset past the end", [](DocumentBuilder& d) { d.sectionOffset = 0xFFFFFFF0; }},
        {"entry offset past the end", [](DocumentBuilder& d) { d.entries = {Bytes(4, 0)}; d.entryOffset = 0xFFFFFFFF; }},
        {"more entries than there are", [](DocumentBuilder& d) { d.entries = {Bytes(4, 0)}; d.entryCount = 900; }},
        {"more sections than there are", [](DocumentBuilder& d) { d.sectionCount = 3; }},
        {"lead blocks past the end", [](DocumentBuilder& d) { d.lead1Length = 0xFFFF; d.lead2Length = 0xFFFF; }},
        {"more records than there are", [](DocumentBuilder& d) { d.styleCount = 3; }},
        {"zero record length", [](DocumentBuilder& d) { d.records[0] = R::paragraph(u"p").recordLengthField(0).bytes(); }},
        {"record length inside the fixed part",
         [](DocumentBuilder& d) { d.records[0] = R::paragraph(u"p").recordLengthField(273).bytes(); }},
        {"record length short of the name",
         [](DocumentBuilder& d) { d.records[0] = R::paragraph(u"p").recordLengthField(277).bytes(); }},
        {"name longer than the record", [](DocumentBuilder& d) { d.records[0] = R::paragraph(u"p").nameBytesField(0xFFFF).bytes(); }},
        {"record length past the end",
         [](DocumentBuilder& d) { d.records[1] = italicCharacter(u"em").recordLengthField(0xFFFFFFFF).bytes(); }},
        {"record length that wraps 32 bits",
         [](DocumentBuilder& d) { d.records[0] = R::paragraph(u"p").recordLengthField(0xFFFFFFF0).bytes(); }},
    };
    for (const Case& c : cases) {
        DocumentBuilder d = twoStyles();
        c.damage(d);
        EXPECT_EQ(exportToMemory(d).code, FLT_ERR_INPUT) << c.what;
    }
}

// A section or entry length that would wrap a 32-bit position back into
// the block.
TEST(ExportRobustness, LengthsThatWrapArePastTheEnd) {
    DocumentBuilder d = twoStyles();
    d.sections = {NamedSection{u"S", 2, Bytes(4, 0)}};
    Bytes bytes = d.bytes();
    storeU32(bytes.data() + 14 + 6 + 2, 0xFFFFFFF0);  // section dataLength
    EXPECT_EQ(exportToMemory(bytes).code, FLT_ERR_INPUT);

    DocumentBuilder e = twoStyles();
    e.entries = {Bytes(4, 0)};
    bytes = e.bytes();
    const std::size_t entry = 14 + 10 + 2 * e.sections[0].name.size();
    storeU32(bytes.data() + entry + 22, 0xFFFFFFDC);  // 36 + this wraps to the entry itself
    EXPECT_EQ(exportToMemory(bytes).code, FLT_ERR_INPUT);
}

// Random damage to a valid document: every outcome is a code or a text, and
// the harness checks that nothing is handed over on failure.
TEST(ExportRobustness, CorruptedBytesNeverCrash) {
    DocumentBuilder d = twoStyles();
    d.add(italicCharacter(u"x").basedOn(1)).add(R::paragraph(u"y").basedOn(2));
    const Bytes full = d.bytes();
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 600; ++round) {
        Bytes bytes = full;
        const int hits = 1 + int(next() % 4);
        for (int i = 0; i < hits; ++i) bytes[next() % bytes.size()] = std::uint8_t(next() >> 24);
        const ExportOutcome out = exportToMemory(bytes);
        EXPECT_TRUE(out.code == FLT_OK || out.code == FLT_ERR_INPUT || out.code == FLT_ERR_VERSION ||
                    out.code == FLT_ERR_STYLENAME)
            << "round " << round << " code " << out.code;
    }
}

}  // namespace
}  // namespace qm::test
