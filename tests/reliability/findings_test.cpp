// What the fuzzers found, each input kept as a small fixture and replayed
// end to end through both entry points, in the native build and under Wine.
// Every output passes its validator (host_calls.h).
#include <gtest/gtest.h>

#include <string>

#include "reliability/host_calls.h"

namespace qm::test {
namespace {

using R = StyleRecordBuilder;

ExportResult exportRecord(const R& record, Sink sink) {
    DocumentBuilder d;
    d.add(record);
    return hostExport(d.bytes(), sink);
}

// Face names come from the host as they are: a line end inside one, a name
// that is a pair of quotes (the declaration drops one pair of enclosing
// quotes, leaving nothing), a quote and a semicolon, a full 32-byte field.
// The CSS keeps them byte for byte, and the validator must still find the
// writer's layout around them.
TEST(Findings, FaceNamesFromTheHostArePassedThrough) {
    struct Case {
        std::string face;
        std::string line;  // the font-family line the export writes
    };
    const Case cases[] = {
        {"G\r\nrgia", "\tfont-family: 'G\r\nrgia';"},
        {"''", "\tfont-family: '';"},
        {"'", "\tfont-family: '';"},
        {"x';\r\n}\r\nq {\r\n\tcolor: red", "\tfont-family: 'x';\r\n}\r\nq {\r\n\tcolor: red';"},
        {std::string(32, 'F'), "\tfont-family: '" + std::string(32, 'F') + "';"},
    };
    for (const Case& c : cases) {
        for (Sink sink : {Sink::memory, Sink::file}) {
            SCOPED_TRACE(c.face);
            R record = R::character(u"c");
            record.face(c.face).fields().setCharMask(CHAR_FACE);
            const ExportResult r = exportRecord(record, sink);
            EXPECT_EQ(r.code, FLT_OK);
            EXPECT_EQ(r.fault, "");
            EXPECT_EQ(r.text, "c {\r\n" + c.line + "\r\n}\r\n");
        }
    }
}

// Each widow bit gives its own widows and orphans lines.
TEST(Findings, EveryWidowBitGivesItsLines) {
    R record = R::paragraph(u"p");
    record.fields().setParaFlags(PF_WIDOWS_2 | PF_WIDOWS_3 | PF_WIDOWS_4);
    const ExportResult r = exportRecord(record, Sink::memory);
    EXPECT_EQ(r.code, FLT_OK);
    EXPECT_EQ(r.fault, "");
    EXPECT_NE(r.text.find("\twidows: 2;\r\n\torphans: 2;\r\n\twidows: 3;\r\n\torphans: 3;\r\n\twidows: 4;"),
              std::string::npos);
}

// Text whose first two bytes are those of a byte-order mark (in ANSI the
// characters thorn and y with diaeresis) is read as UTF-16, up to its first
// zero unit and not one byte further: each buffer ends right behind that
// unit. (The fuzzer gave ANSI text such a start and one zero byte only;
// that text has no zero unit, so the host must not pass it.)
TEST(Findings, MarkBytesAtTheStartOfAnsiText) {
    struct Case {
        Bytes text;
        ResultCode code;
    };
    const Case cases[] = {
        {{0xFE, 0xFF, 0, 'p', 0, '{', 0, 'x', 0, ':', 0, 'y', 0, '}', 0, 0}, FLT_OK},  // big-endian "p{x:y}"
        {{0xFF, 0xFE, 'p', 0, '{', 0, 'x', 0, ':', 0, 'y', 0, '}', 0, 0, 0}, FLT_OK},  // little-endian
        {{0xFE, 0xFF, 'a', 'b', 0, 0}, FLT_ERR_GENERAL},
        {{0xFE, 0xFF, 'a', 0, 0, 0}, FLT_ERR_GENERAL},  // 'a' and a zero byte make one unit
        {{0xFF, 0xFE, 0, 0}, FLT_ERR_GENERAL},        // the mark alone
    };
    for (const Case& c : cases) {
        const ImportResult r = hostImport(c.text);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.fault, "");
    }
}

// Two blocks with the same declaration text, the second not closed: the
// import remembers the first block's declarations to reuse them, and must
// not hand an empty piece of text to a comparison that needs a real address
// (found by the round-trip fuzzer under the undefined-behaviour sanitizer).
TEST(Findings, RepeatedDeclarationsInAnUnclosedBlock) {
    const ImportResult r = hostImportCss("t{tyle: square inside }u{tyle: square inside ");
    EXPECT_EQ(r.code, FLT_OK);
    EXPECT_EQ(r.fault, "");
    ASSERT_GE(r.block.size(), 16u);
    EXPECT_EQ(loadU32(r.block.data() + 12), 2u);
}

// A style whose name starts with the characters thorn and y with diaeresis
// exports CSS that starts with the bytes of a big-endian byte-order mark,
// so importing that text again reads it as UTF-16 (found by the round-trip
// fuzzer). The text must then end in a whole zero unit: the one zero byte
// behind the text in the memory block is not enough.
TEST(Findings, ExportedTextThatStartsLikeAMark) {
    R record = R::paragraph(u"\u00fe\u00ffH1");
    const ExportResult exported = exportRecord(record, Sink::memory);
    ASSERT_EQ(exported.code, FLT_OK);
    EXPECT_EQ(exported.fault, "");
    ASSERT_EQ(exported.text.compare(0, 6, "\xfe\xffH1 {"), 0);
    Bytes text(exported.text.begin(), exported.text.end());
    text.insert(text.end(), text.size() % 2 ? 3 : 2, 0);
    const ImportResult again = hostImport(text);
    EXPECT_EQ(again.code, FLT_ERR_GENERAL);  // no rule in what UTF-16 makes of it
    EXPECT_EQ(again.fault, "");
}

// The same with the three characters whose bytes are a UTF-8 mark (found by
// the round-trip fuzzer): the import takes the text behind them as UTF-8,
// so the name loses them, and a name that was nothing else leaves a rule
// without a selector.
TEST(Findings, ExportedTextThatStartsLikeAUtf8Mark) {
    struct Case {
        std::u16string name;
        ResultCode code;
        std::uint32_t records;
    };
    const Case cases[] = {{u"\u00ef\u00bb\u00bf", FLT_ERR_GENERAL, 0}, {u"\u00ef\u00bb\u00bfH1", FLT_OK, 1}};
    for (const Case& c : cases) {
        const ExportResult exported = exportRecord(R::paragraph(c.name), Sink::memory);
        ASSERT_EQ(exported.code, FLT_OK);
        EXPECT_EQ(exported.fault, "");
        ASSERT_EQ(exported.text.compare(0, 3, "\xef\xbb\xbf"), 0);
        const ImportResult again = hostImportCss(exported.text);
        EXPECT_EQ(again.code, c.code);
        EXPECT_EQ(again.fault, "");
        if (c.code == FLT_OK) {
            ASSERT_GE(again.block.size(), 16u);
            EXPECT_EQ(loadU32(again.block.data() + 12), c.records);
            EXPECT_EQ(again.block[16 + 274], 'H');  // the name's first unit
        }
    }
}

}  // namespace
}  // namespace qm::test
