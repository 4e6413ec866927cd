// The output validators: they accept what the filter really writes, and
// each rejects what it claims to reject, shown on one real output with one
// fault put in.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "reliability/host_calls.h"
#include "reliability/samples.h"
#include "hostkit/validate.h"

namespace qm::test {
namespace {

// N counts the zero that closes the literal, so N - 1 keeps the text with its inner zeros: "a\0b"
// has N = 4 and gives three characters. A string built from a plain pointer would end after the a.
template <std::size_t N>
std::string withNul(const char (&text)[N]) { return std::string(text, N - 1); }

// Returns an empty string for a valid block and otherwise a message naming the fault, which the
// tests search for the expected words.
std::string checkBlock(const Bytes& b) { return hostkit::validateImportBlock(b.data(), b.size()); }

TEST(Validators, AcceptWhatTheFilterWrites) {
    for (const Sample& s : sampleStyleSheets()) {
        // The sample carries no closing zero, so the string is built from the byte range and not
        // from a pointer.
        const ImportResult r = hostImportCss(std::string(s.bytes.begin(), s.bytes.end()));
        ASSERT_EQ(r.code, FLT_OK) << s.name;
        EXPECT_EQ(r.fault, "") << s.name;  // hostImport runs the validator
    }
    for (const Sample& s : sampleDocuments()) {
        const ExportResult r = hostExport(s.bytes, Sink::memory);
        ASSERT_EQ(r.code, FLT_OK) << s.name;
        EXPECT_EQ(r.fault, "") << s.name;
    }
    // The empty block and the empty text are valid.
    Bytes empty(IMPORT_HEADER_BYTES, 0);
    // An empty block is just its header: size 16, first record at 16, fixed value 100. The fourth
    // word, the record count, stays 0 from the fill above.
    storeU32(empty.data(), 16);
    storeU32(empty.data() + 4, 16);
    storeU32(empty.data() + 8, 100);
    EXPECT_EQ(checkBlock(empty), "");
    EXPECT_EQ(hostkit::validateCssText(""), "");
}

// A block of three records: a table cell (display entry of 52 bytes and its
// cell block, then the four-margin entry), a paragraph with a keyword and a
// length entry, and a character style.
Bytes referenceBlock() {
    const ImportResult r = hostImportCss(
        "td { border: 1pt solid } p { float: left; width: 50%; color: red } em { display: inline }");
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns one. The caller checks the block again with ASSERT before using it.
    EXPECT_EQ(r.code, FLT_OK);
    EXPECT_EQ(r.fault, "");
    return r.block;
}

// Offsets into the reference block.
constexpr std::size_t REC1 = 16;                     // record "td"
// The name takes 6 bytes, two UTF-16 units for "td" and a zero unit, behind the fixed 274. That
// puts the first entry at 16 + 274 + 6 = 296.
constexpr std::size_t REC1_ENTRIES = REC1 + 274 + 6; // its display entry
// The cell block follows the 20-byte head of the display entry, at 316, and fills the remaining 32
// of its 52 bytes.
constexpr std::size_t REC1_CELL = REC1_ENTRIES + 20; // its cell block
// A record begins with its own length, so adding that to its start gives the next record.
std::size_t record2(const Bytes& b) { return REC1 + loadU32(b.data() + REC1); }

TEST(Validators, ImportBlockFaultsAreRejected) {
    const Bytes reference = referenceBlock();
    ASSERT_EQ(checkBlock(reference), "");
    // These checks pin the layout that the offsets below assume. If the filter ordered its entries
    // differently, the changes would hit other fields and the messages would mislead, so the test
    // stops here instead. In an entry the size is at 0, the tag at 4 and the code at 8.
    ASSERT_EQ(loadU32(reference.data() + REC1_ENTRIES + 8), HV_TABLE_CELL);
    ASSERT_EQ(loadU32(reference.data() + REC1_ENTRIES + 52 + 4), TAG_MARGIN_ALL);
    const std::size_t r2 = record2(reference);
    // "p" and its zero unit take 4 bytes.
    const std::size_t r2Entries = r2 + 274 + 4;  // "p": width (length), then float (keyword)
    ASSERT_EQ(loadU32(reference.data() + r2Entries + 4), TAG_WIDTH);

    // The expected text need only be part of the message, so it has to be specific enough not to
    // match the report of another fault.
    struct Case {
        const char* fault;                     // part of the message
        std::function<void(Bytes&)> mutate;
    };
    // Each change keeps the rest of the block consistent where it can, so that the intended check
    // is the one that reports. The header counts three records: 4 runs past the end and 2 leaves
    // bytes over. The "td" record needs 274 + 6 = 280 bytes, so a length of 279 is too small. A
    // name size of 5 is odd, and 0 has no room for the zero unit.
    const Case cases[] = {
        {"blockSize", [](Bytes& b) { storeU32(b.data(), loadU32(b.data()) + 1); }},
        {"recordOffset", [](Bytes& b) { storeU32(b.data() + 4, 17); }},
        {"fixedValue", [](Bytes& b) { storeU32(b.data() + 8, 99); }},
        {"runs past the block", [](Bytes& b) { storeU32(b.data() + 12, 4); }},
        {"do not fill the block", [](Bytes& b) { storeU32(b.data() + 12, 2); }},
        {"below 274 + nameBytes", [](Bytes& b) { storeU32(b.data() + REC1, 274 + 5); }},
        {"nameBytes not even", [](Bytes& b) { storeU16(b.data() + REC1 + recoff::nameBytes, 5); }},
        {"nameBytes not even and at least 2", [](Bytes& b) { storeU16(b.data() + REC1 + recoff::nameBytes, 0); }},
        {"lacks its zero unit", [](Bytes& b) { b[REC1 + 274 + 4] = 'x'; }},
        {"zero unit inside", [](Bytes& b) { b[REC1 + 274] = 0; }},
        {"name of an earlier record", [r2](Bytes& b) {
             // Both names have two letters, so no length changes and the duplicate name is the
             // only fault.
             const std::size_t r3 = r2 + loadU32(b.data() + r2);  // "em" becomes "td"
             // Units are stored low byte first, so the letters sit at 274 and 276. The high bytes
             // between them are already zero.
             b[r3 + 274] = 't';
             b[r3 + 276] = 'd';
         }},
        {"styleKind", [](Bytes& b) { storeU16(b.data() + REC1 + recoff::styleKind, 3); }},
        {"unwritten bytes at 168", [](Bytes& b) { b[REC1 + 170] = 1; }},
        {"unwritten bytes at 6", [](Bytes& b) { storeU16(b.data() + REC1 + recoff::basedOn, 1); }},
        {"unknown charMask", [](Bytes& b) { storeU32(b.data() + REC1 + recoff::charMask, 0x40); }},
        {"textColor set without", [](Bytes& b) { storeU32(b.data() + REC1 + recoff::textColor, 0); }},
        {"backColor set without", [](Bytes& b) { storeU32(b.data() + REC1 + recoff::backColor, 0x80000000); }},
        {"fontHeight set without", [](Bytes& b) { storeU16(b.data() + REC1 + recoff::fontHeight, 0xFF38); }},
        {"listField214 is not 1", [](Bytes& b) { storeU16(b.data() + REC1 + recoff::listField214, 2); }},
        {"has fields set", [](Bytes& b) { storeU16(b.data() + REC1 + recoff::styleKind, 0); }},
        {"entryZero", [](Bytes& b) { storeU32(b.data() + REC1_ENTRIES + 16, 1); }},
        {"unknown tag 10", [](Bytes& b) { storeU32(b.data() + REC1_ENTRIES + 52 + 4, 10); }},
        {"display entry of size 52 for code 7", [](Bytes& b) { storeU32(b.data() + REC1_ENTRIES + 8, HV_BLOCK); }},
        {"display entry of size 20 for code 19", [](Bytes& b) { storeU32(b.data() + REC1_ENTRIES, 20); }},
        {"cellVAlign", [](Bytes& b) { b[REC1_CELL + 20] = 3; }},
        {"alignment bit clear", [](Bytes& b) { storeU32(b.data() + REC1_CELL + 28, loadU32(b.data() + REC1_CELL + 28) & ~0x200u); }},
        {"padding set without its bit", [](Bytes& b) { storeU16(b.data() + REC1_CELL + 8, 31); }},
        {"reserved bytes", [](Bytes& b) { b[REC1_CELL + 24] = 1; }},
        {"length entry aux", [](Bytes& b) { storeU32(b.data() + REC1_ENTRIES + 52 + 12, 0); }},
        {"code 5 for tag 3", [](Bytes& b) { storeU32(b.data() + REC1_ENTRIES + 52 + 8, 5); }},
        {"code 6 for tag 9", [r2Entries](Bytes& b) { storeU32(b.data() + r2Entries + 8, 6); }},
        {"tag 9 twice", [r2Entries](Bytes& b) { storeU32(b.data() + r2Entries + 24 + 4, TAG_WIDTH); }},
        {"four-margin entry outside a table", [r2Entries](Bytes& b) {
             // The code is changed along with the tag. With the old code left in place, the entry
             // could be reported for a code that does not suit its tag, rather than for standing
             // outside a table cell.
             storeU32(b.data() + r2Entries + 4, TAG_MARGIN_ALL);
             storeU32(b.data() + r2Entries + 8, ENTRY_CODE_TWIPS);
         }},
        {"display entry is not the first", [r2Entries](Bytes& b) {
             // Tag and code together form a display entry for a block, so what remains wrong is
             // its place behind the width entry.
             storeU32(b.data() + r2Entries + 24 + 4, TAG_DISPLAY);
             storeU32(b.data() + r2Entries + 24 + 8, HV_BLOCK);
         }},
        {"without its display entry", [r2](Bytes& b) { storeU16(b.data() + r2 + recoff::styleKind, STYLE_CHARACTER); }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps faults from adding up.
        Bytes b = reference;
        c.mutate(b);
        const std::string fault = checkBlock(b);
        // An accepted block gives an empty message, in which no expected text is found, so a
        // validator that misses the fault fails here as well.
        EXPECT_NE(fault.find(c.fault), std::string::npos) << "expected \"" << c.fault << "\", got \"" << fault << "\"";
    }
    // A cut-off block never makes the validator read past it.
    for (std::size_t n = 0; n < reference.size(); ++n) {
        // The prefix is copied into a vector of its own, so a read past the cut leaves the
        // allocation, where a memory checker can notice it, instead of landing in the reference.
        // Length 0 is included and has to be rejected too.
        const Bytes cut(reference.begin(), reference.begin() + std::ptrdiff_t(n));
        EXPECT_NE(checkBlock(cut), "") << n;
    }
}

// In the fourth text the face is the 16 characters from x to red, line end and tab included. The
// writer's closing quote therefore lands after red, and the face looks like a second declaration.
// The fifth does the same with a closing brace and a new rule, in 28 characters. Both stay below
// the 33 that CssFaultsAreRejected shows to be too long. The second text shows that widows and
// orphans may appear twice, unlike color.
TEST(Validators, CssLayoutAcceptsHostTextInNamesAndFaces) {
    // Face names come from the host unchecked: a quote and a line end, a
    // closing rule inside, or nothing left once one pair of quotes is gone.
    const std::string valid[] = {
        "p {\r\n\ttext-align: left;\r\n}\r\n",
        "p {\r\n\twidows: 2;\r\n\torphans: 2;\r\n\twidows: 3;\r\n\torphans: 3;\r\n}\r\n",
        "p {\r\n\tfont-family: '';\r\n}\r\n",
        "p {\r\n\tfont-family: 'x';\r\n\tcolor: red';\r\n}\r\n",
        "p {\r\n\tfont-family: 'x';\r\n}\r\nq {\r\n\tcolor: #000000';\r\n}\r\n",
        "a\r\nb\x01\xe9 {\r\n\ttext-decoration: underline ;\r\n}\r\n",
    };
    for (const std::string& text : valid) EXPECT_EQ(hostkit::validateCssText(text), "") << text;
}

TEST(Validators, CssFaultsAreRejected) {
    const std::string rule = "p {\r\n\tcolor: #FF0000;\r\n\tfont-family: 'Arial';\r\n}\r\n";
    // The last case appends to this rule and the first one cuts it, so it must be valid by itself
    // for those cases to show one fault.
    ASSERT_EQ(hostkit::validateCssText(rule), "");
    // The text is a std::string because one case holds a zero character, where a plain pointer
    // would end early.
    struct Case {
        std::string text;
        const char* fault;
    };
    // The first case drops the final CR LF, two characters. A selector may not hold a space or a
    // #, while the line end in the last valid text of the previous test is allowed. In the last
    // case the junk is read as the start of another selector, which lacks its opening brace.
    const Case cases[] = {
        {rule.substr(0, rule.size() - 2), "line does not start with CR LF"},
        {"p {\n\tcolor: red;\r\n}\r\n", "line does not start with CR LF"},
        {"p {\r\n\tcolour: red;\r\n}\r\n", "unknown property"},
        {"p {\r\n\tcolor: red;\r\n\tcolor: blue;\r\n}\r\n", "twice"},
        {"p {\r\n\tcolor: ;\r\n}\r\n", "empty value"},
        {"p {\r\n\tcolor: r{d;\r\n}\r\n", "lacks its"},
        {"p {\r\n}\r\n", "without a declaration"},
        {"a b {\r\n\tcolor: red;\r\n}\r\n", "not followed by"},
        {"a#b {\r\n\tcolor: red;\r\n}\r\n", "not followed by"},
        {" {\r\n\tcolor: red;\r\n}\r\n", "empty selector"},
        {"p {\r\n\tfont-family: '" + std::string(33, 'x') + "';\r\n}\r\n", "too long"},
        {withNul("p {\r\n\tfont-family: 'a\0b';\r\n}\r\n"), "too long or not closed"},
        {"p {\r\n\tcolor red;\r\n}\r\n", "without \": \""},
        {"p {\r\n color: red;\r\n}\r\n", "line does not start with CR LF"},
        {"p {\r\n\tfont-family: Arial;\r\n}\r\n", "not quoted"},
        {rule + "junk", "not followed by"},
    };
    for (const Case& c : cases) {
        // The whole string is passed, so the zero inside the face name reaches the validator.
        const std::string fault = hostkit::validateCssText(c.text);
        EXPECT_NE(fault.find(c.fault), std::string::npos) << "expected \"" << c.fault << "\", got \"" << fault << "\"";
    }
}

}  // namespace
}  // namespace qm::test
