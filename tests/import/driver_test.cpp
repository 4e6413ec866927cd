// The import driver: argument checks and their codes, text decoding (ANSI,
// UTF-16 in both byte orders, UTF-8 with its mark), one record per distinct
// selector text, the record framing, the output block and its header, the
// staging buffer's batches, the name limit, and failure of every global
// memory operation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "filter/conversion.h"
#include "base/host_record.h"
#include "import/importer.h"
#include "import_fixture.h"
#include "platform/faults.h"
#include "platform/host_standin.h"
#include "platform/platform.h"

namespace qm::test {
namespace {

ResultCode importWith(const char* text, platform::MemHandle* phStyles) {
    return runConversion<CssImporter>(std::uintptr_t(0), std::uintptr_t(0), text, phStyles, std::uintptr_t(0),
                                      std::uintptr_t(0));
}

// A pointer at the top of the address space: no 4- or 8-byte range there
// can be read or written.
platform::MemHandle* unusableHandlePointer() {
    return reinterpret_cast<platform::MemHandle*>(~std::uintptr_t(0) - 1);
}

TEST(ImportArguments, OutputPointerIsCheckedBeforeTheText) {
    EXPECT_EQ(importWith("p { color: red }", nullptr), FLT_ERR_GENERAL);
    EXPECT_EQ(importWith(nullptr, nullptr), FLT_ERR_GENERAL);
    EXPECT_EQ(importWith("p { color: red }", unusableHandlePointer()), FLT_ERR_GENERAL);
    EXPECT_EQ(importWith("", unusableHandlePointer()), FLT_ERR_GENERAL);
}

TEST(ImportArguments, TextFailuresGiveTheirCodesAndStoreNothing) {
    const std::vector<std::uint8_t> markLE = utf16Text(u"", false);
    const std::vector<std::uint8_t> markBE = utf16Text(u"", true);
    const std::vector<std::uint8_t> spacesLE = utf16Text(u"  /* nothing */ ", false);
    struct Case {
        const char* what;
        const char* text;
        ResultCode code;
    } cases[] = {
        {"null text", nullptr, FLT_ERR_INPUT},
        {"empty text", "", FLT_ERR_INPUT},
        {"little-endian mark only", reinterpret_cast<const char*>(markLE.data()), FLT_ERR_GENERAL},
        {"big-endian mark only", reinterpret_cast<const char*>(markBE.data()), FLT_ERR_GENERAL},
        {"UTF-8 mark only", "\xEF\xBB\xBF", FLT_ERR_GENERAL},
        {"comments and spaces only", "  /* nothing */ ", FLT_ERR_GENERAL},
        {"UTF-16 comments only", reinterpret_cast<const char*>(spacesLE.data()), FLT_ERR_GENERAL},
        {"selector without block", "p", FLT_ERR_GENERAL},
        {"only an empty block", "p { }", FLT_ERR_GENERAL},
        {"at-rule only", "@import url(x.css);", FLT_ERR_GENERAL},
    };
    for (const Case& c : cases) {
        ImportRun run = importText(c.text);
        EXPECT_EQ(run.code, c.code) << c.what;
        EXPECT_FALSE(run.handleStored) << c.what;
    }
}

// Only a platform that probes pages can refuse these; the portable
// stand-in accepts every non-null pointer.
TEST(ImportArguments, UnreadableTextGivesInputError) {
    if (!platform::checksPages()) GTEST_SKIP() << "this platform does not probe pages";
    EXPECT_EQ(importText(reinterpret_cast<const char*>(std::uintptr_t(0x10))).code, FLT_ERR_INPUT);
}

// Two pages, the second one inaccessible: text placed at the end of the
// first page either ends there or runs into the guard page.
class GuardedPage {
public:
    GuardedPage() : base_(static_cast<std::uint8_t*>(platform::guardedPage(&page_))) {}
    ~GuardedPage() { platform::releaseGuardedPage(base_); }
    GuardedPage(const GuardedPage&) = delete;
    GuardedPage& operator=(const GuardedPage&) = delete;
    // Copies bytes so that they end exactly at the guard page.
    const char* placeAtEnd(const std::vector<std::uint8_t>& bytes) {
        std::uint8_t* at = base_ + page_ - bytes.size();
        std::copy(bytes.begin(), bytes.end(), at);
        return reinterpret_cast<const char*>(at);
    }
    bool ok() const { return base_ != nullptr; }

private:
    std::size_t page_ = 0;
    std::uint8_t* base_ = nullptr;
};

TEST(ImportArguments, TextIsNeverReadPastItsEnd) {
    if (!platform::checksPages()) GTEST_SKIP() << "this platform does not probe pages";
    GuardedPage page;
    ASSERT_TRUE(page.ok());
    const std::string css = "p { color: red }";
    std::vector<std::uint8_t> wide = utf16Text(latin1ToUtf16(css), false);
    std::vector<std::uint8_t> ansi(css.begin(), css.end());

    // Each text ends right at the guard page: it imports.
    ansi.push_back(0);
    EXPECT_EQ(importText(page.placeAtEnd(ansi)).code, FLT_OK);
    EXPECT_EQ(importText(page.placeAtEnd(wide)).code, FLT_OK);
    wide.push_back(0);  // odd length: the units now lie at odd addresses
    EXPECT_EQ(importText(page.placeAtEnd(wide)).code, FLT_OK);

    // Without their zero byte or unit they run into it: input error.
    ansi.pop_back();
    EXPECT_EQ(importText(page.placeAtEnd(ansi)).code, FLT_ERR_INPUT);
    wide.resize(wide.size() - 3);
    EXPECT_EQ(importText(page.placeAtEnd(wide)).code, FLT_ERR_INPUT);
    wide.pop_back();  // and with a last unit cut in half
    EXPECT_EQ(importText(page.placeAtEnd(wide)).code, FLT_ERR_INPUT);
}

// The whole fixed part of the smallest paragraph record, byte for byte:
// every field the filter does not set stays zero.
TEST(ImportBlockLayout, MinimalParagraphRecordIsExact) {
    ImportRun run = importCss("p { color: red }");
    ASSERT_EQ(run.code, FLT_OK);
    ASSERT_TRUE(run.block.ok()) << run.block.error;
    EXPECT_EQ(run.memSize, 16u + 278u);
    EXPECT_EQ(run.block.blockSize, 16u + 278u);
    EXPECT_EQ(run.block.recordOffset, 16u);
    EXPECT_EQ(run.block.fixedValue, 100u);
    EXPECT_EQ(run.block.recordCount, 1u);

    std::vector<std::uint8_t> expected(278, 0);
    RecordView want(expected.data());
    want.setRecordLength(278);
    want.setStyleKind(STYLE_PARAGRAPH);
    want.setTextColor(0x000000FF);
    want.setBackColor(BACK_COLOR_UNSET);
    want.setParaFlags(PF_WIDOWS_2);
    want.setListField214(1);
    want.setNameBytes(4);
    want.setCharMask(CHAR_TEXT_COLOR);
    want.setParaMask(PARA_FLAGS | PARA_LIST_214);
    expected[274] = 'p';
    EXPECT_EQ(run.block.records[0].bytes, expected);
}

// A rule whose declarations were all dropped still gives a record, with
// the values a record starts with.
TEST(ImportBlockLayout, RecordWithoutValuesKeepsItsStartValues) {
    BlockRecord r = importOne("p { unknown-property: 1 }");
    std::vector<std::uint8_t> expected(278, 0);
    RecordView want(expected.data());
    want.setRecordLength(278);
    want.setTextColor(TEXT_COLOR_UNSET);
    want.setBackColor(BACK_COLOR_UNSET);
    want.setNameBytes(4);
    expected[274] = 'p';
    EXPECT_EQ(r.bytes, expected);
}

TEST(ImportBlockLayout, NoRecordGivesHeaderOnlyBlock) {
    // The rule's prelude holds only a comma: a rule with no selector.
    ImportRun run = importCss(",{ color: red }");
    ASSERT_EQ(run.code, FLT_OK);
    ASSERT_TRUE(run.block.ok()) << run.block.error;
    EXPECT_EQ(run.memSize, 16u);
    EXPECT_EQ(run.block.blockSize, 16u);
    EXPECT_EQ(run.block.recordCount, 0u);
}

TEST(ImportRecords, OneRecordPerDistinctSelectorTextInTextOrder) {
    ImportRun run = importCss(
        "h1, h2 { color: red }\n"
        "H1 { color: blue }\n"
        "h2 { font-style: italic }\n"
        "h1 { color: #00ff00 }\n"
        "h3.intro, #top { text-align: center }\n");
    ASSERT_EQ(run.code, FLT_OK);
    ASSERT_TRUE(run.block.ok()) << run.block.error;
    std::vector<std::string> names;
    for (const BlockRecord& r : run.block.records) names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::string>{"h1", "h2", "H1", "h3.intro", "#top"}));
    EXPECT_EQ(run.block.recordCount, 5u);

    // A repeated text merges the declarations of all its rules, the last one
    // winning; case matters.
    EXPECT_EQ(run.block.find("h1")->view().textColor(), 0x0000FF00u);
    EXPECT_EQ(run.block.find("H1")->view().textColor(), 0x00FF0000u);
    RecordView h2 = run.block.find("h2")->view();
    EXPECT_EQ(h2.textColor(), 0x000000FFu);
    EXPECT_EQ(h2.italic(), 1);
    EXPECT_EQ(run.block.find("#top")->view().paraFlags(), PF_ALIGN_CENTER | PF_WIDOWS_2);
}

// The same style sheet in every form the host may send it gives the same
// block, byte for byte. The euro sign is byte 0x80 in the ANSI code page
// and U+20AC in UTF-16; e-acute is 0xE9 and U+00E9.
TEST(ImportDecoding, EveryEncodingGivesTheSameBlock) {
    const std::string ansi = "p.caf\xE9 { color: red }\n\x80x { font-weight: bold }";
    const std::u16string wide = u"p.caf\u00E9 { color: red }\n\u20ACx { font-weight: bold }";
    const std::string utf8 = "\xEF\xBB\xBFp.caf\xC3\xA9 { color: red }\n\xE2\x82\xACx { font-weight: bold }";
    // Declared UTF-8, without the mark; another declared encoding leaves
    // the text ANSI.
    const std::string declared = "@charset \"utf-8\";p.caf\xC3\xA9 { color: red }\n\xE2\x82\xACx { font-weight: bold }";
    const std::string declaredUpper = "@charset 'UTF-8'; p.caf\xC3\xA9 { color: red }\n\xE2\x82\xACx { font-weight: bold }";
    const std::string declaredAnsi = "@charset \"windows-1252\"; " + ansi;

    ImportRun reference = importCss(ansi);
    ASSERT_EQ(reference.code, FLT_OK);
    ASSERT_TRUE(reference.block.ok()) << reference.block.error;
    ASSERT_EQ(reference.block.records.size(), 2u);
    EXPECT_EQ(reference.block.records[0].nameWide, u"p.caf\u00E9");
    EXPECT_EQ(reference.block.records[1].nameWide, u"\u20ACx");

    std::vector<std::uint8_t> le = utf16Text(wide, false);
    std::vector<std::uint8_t> be = utf16Text(wide, true);
    // UTF-16 text at an odd address: the host owes no alignment.
    std::vector<std::uint8_t> odd(le.size() + 1, 0xAA);
    std::copy(le.begin(), le.end(), odd.begin() + 1);

    struct Form {
        const char* what;
        const char* text;
    } forms[] = {
        {"UTF-16 little-endian", reinterpret_cast<const char*>(le.data())},
        {"UTF-16 big-endian", reinterpret_cast<const char*>(be.data())},
        {"UTF-16 at an odd address", reinterpret_cast<const char*>(odd.data() + 1)},
        {"UTF-8 with its mark", utf8.c_str()},
        {"UTF-8 declared by @charset", declared.c_str()},
        {"UTF-8 declared in capitals and single quotes", declaredUpper.c_str()},
        {"ANSI declared as another code page", declaredAnsi.c_str()},
    };
    for (const Form& f : forms) {
        ImportRun run = importText(f.text);
        ASSERT_EQ(run.code, FLT_OK) << f.what;
        ASSERT_TRUE(run.block.ok()) << f.what << ": " << run.block.error;
        ASSERT_EQ(run.block.records.size(), 2u) << f.what;
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_EQ(run.block.records[i].bytes, reference.block.records[i].bytes) << f.what << ", record " << i;
    }
}

// The UTF-8 mark is dropped rather than kept as three bytes in front of
// the first style name.
TEST(ImportDecoding, Utf8MarkDoesNotReachTheFirstName) {
    BlockRecord r = importOne("\xEF\xBB\xBFp { color: red }");
    EXPECT_EQ(r.name, "p");
    EXPECT_EQ(r.view().nameBytes(), 4);
}

// Characters the ANSI code page lacks become its default character, in
// the text and therefore in the names.
TEST(ImportDecoding, CharactersOutsideTheCodePageBecomeTheDefaultCharacter) {
    const std::vector<std::uint8_t> le = utf16Text(u"p\u4E2D { color: red }", false);
    ImportRun run = importText(reinterpret_cast<const char*>(le.data()));
    ASSERT_EQ(run.code, FLT_OK);
    ASSERT_EQ(run.block.records.size(), 1u);
    EXPECT_EQ(run.block.records[0].nameWide, u"p?");
}

// Selector names long enough that the records run through several batches
// of the staging buffer; nameLength characters each.
std::string ruleName(int i, std::size_t nameLength) {
    std::string name(1, 's');
    name += std::to_string(i);
    name.resize(nameLength, 'x');
    return name;
}

std::string manyRules(int count, std::size_t nameLength, const char* declarations) {
    std::string css;
    for (int i = 0; i < count; ++i) {
        css += ruleName(i, nameLength);
        css += " { ";
        css += declarations;
        css += " }\n";
    }
    return css;
}

TEST(ImportBatches, RecordsBeyondTheStagingBufferArriveInOrder) {
    // 400 records of 274 + 2 * 101 bytes: about three batches.
    const std::string css = manyRules(400, 100, "color: red") + ruleName(0, 100) + " { color: blue }";
    ImportRun run = importCss(css);
    ASSERT_EQ(run.code, FLT_OK);
    ASSERT_TRUE(run.block.ok()) << run.block.error;
    ASSERT_EQ(run.block.records.size(), 400u);
    EXPECT_EQ(run.block.recordCount, 400u);
    EXPECT_EQ(run.block.blockSize, 16u + 400u * (274u + 202u));
    EXPECT_EQ(run.memSize, run.block.blockSize);
    for (int i = 0; i < 400; ++i) ASSERT_EQ(run.block.records[std::size_t(i)].name, ruleName(i, 100));
    // The repeated text of the first record, long since moved to the output
    // block, gave no record; its colour was merged into the first one.
    EXPECT_EQ(run.block.records[0].view().textColor(), 0x00FF0000u);
    EXPECT_EQ(run.block.records[1].view().textColor(), 0x000000FFu);
}

// A record larger than the staging buffer makes the buffer grow; the
// records around it are unharmed.
TEST(ImportBatches, RecordLargerThanTheBufferIsKeptWhole) {
    const std::string big(32100, 'b');
    const std::string css = "a { color: red }\n" + big + " { display: table; margin: 1pt }\nc { color: blue }";
    ImportRun run = importCss(css);
    ASSERT_EQ(run.code, FLT_OK);
    ASSERT_TRUE(run.block.ok()) << run.block.error;
    ASSERT_EQ(run.block.records.size(), 3u);
    EXPECT_EQ(run.block.records[0].name, "a");
    EXPECT_EQ(run.block.records[1].name, big);
    EXPECT_EQ(run.block.records[2].name, "c");
    RecordView r = run.block.records[1].view();
    EXPECT_EQ(r.nameBytes(), 2 * 32101);
    // Display entry with its cell block, then the margin entry.
    EXPECT_EQ(r.recordLength(), 274u + 2 * 32101 + 52 + 24);
    EXPECT_EQ(tagsOf(run.block.records[1]), (std::vector<std::uint32_t>{TAG_DISPLAY, TAG_MARGIN_ALL}));
    EXPECT_EQ(run.block.records[2].view().textColor(), 0x00FF0000u);
}

// nameBytes is 16 bits: a name whose UTF-16 form does not fit it gives no
// record at all, instead of a record whose length field lies.
TEST(ImportNames, NameThatDoesNotFitNameBytesGivesNoRecord) {
    const std::string fits(32766, 'f');      // 2 * 32767 = 65534 bytes
    const std::string tooLong(32767, 't');   // 2 * 32768 = 65536 bytes
    ImportRun run = importCss(fits + " { color: red }\n" + tooLong + " { color: red }\nq { color: red }");
    ASSERT_EQ(run.code, FLT_OK);
    ASSERT_TRUE(run.block.ok()) << run.block.error;
    ASSERT_EQ(run.block.records.size(), 2u);
    EXPECT_EQ(run.block.records[0].view().nameBytes(), 65534);
    EXPECT_EQ(run.block.records[0].name, fits);
    EXPECT_EQ(run.block.records[1].name, "q");
}

using platform::liveBlocks;
using platform::outstandingLocks;
using platform::faults::Call;
using platform::faults::callCount;
using platform::faults::failNth;
using platform::faults::faultsFired;
using platform::faults::resetFaults;

// Every allocation, growth, shrink and lock of the output block, one at a
// time, made to fail: each gives 3, stores nothing and leaves no block
// and no lock behind.
TEST(ImportFaults, EveryGlobalMemoryFailureGivesMemoryError) {
    const std::string batches = manyRules(400, 100, "color: red");
    const char* texts[] = {batches.c_str(), "p { color: red }", ",{ color: red }"};
    for (const char* text : texts) {
        resetFaults();
        ImportRun clean = importText(text);
        ASSERT_EQ(clean.code, FLT_OK);
        int calls[3] = {callCount(Call::alloc), callCount(Call::realloc), callCount(Call::lock)};
        // The decoder of the test locked the block once.
        calls[2] -= 1;
        const Call kinds[3] = {Call::alloc, Call::realloc, Call::lock};
        int failures = 0;
        for (int k = 0; k < 3; ++k) {
            for (int n = 1; n <= calls[k]; ++n) {
                resetFaults();
                const std::size_t blocks = liveBlocks();
                failNth(kinds[k], n);
                ImportRun run = importText(text);
                ASSERT_EQ(faultsFired(kinds[k]), 1) << "kind " << k << ", call " << n;
                EXPECT_EQ(run.code, FLT_ERR_MEMORY) << "kind " << k << ", call " << n;
                EXPECT_FALSE(run.handleStored);
                EXPECT_EQ(liveBlocks(), blocks);
                EXPECT_EQ(outstandingLocks(), 0u);
                ++failures;
            }
        }
        EXPECT_GE(failures, 2);
    }
    resetFaults();
}

// The output block is allocated once, at the size of the header and the
// records, and never re-allocated, however many batches the records took.
TEST(ImportFaults, OutputBlockIsAllocatedOnceAtItsSize) {
    for (int rules : {1, 400, 20000}) {  // one batch, about 3, about 150
        resetFaults();
        ImportRun run = importCss(manyRules(rules, 100, "color: red"));
        ASSERT_EQ(run.code, FLT_OK) << rules;
        ASSERT_EQ(run.block.records.size(), std::size_t(rules));
        EXPECT_EQ(callCount(Call::alloc), 1) << rules;
        EXPECT_EQ(callCount(Call::realloc), 0) << rules;
        EXPECT_EQ(run.memSize, run.block.blockSize) << rules;
    }
    resetFaults();
}

// UTF-16 text that cannot be brought into the ANSI code page is an input
// error, and so is UTF-8 text that cannot be decoded; nothing is stored.
TEST(ImportFaults, FailedTextConversionIsInputError) {
    const std::vector<std::uint8_t> utf16 = utf16Text(u"p { color: red }", false);
    // Not all ASCII, or the text is read where it stands.
    const std::string utf8 = "\xEF\xBB\xBFp.caf\xC3\xA9 { color: red }";
    struct Case {
        const char* what;
        const char* text;
        Call kind;
    } cases[] = {
        {"UTF-16", reinterpret_cast<const char*>(utf16.data()), Call::toAnsi},
        {"UTF-8 to UTF-16", utf8.c_str(), Call::fromUtf8},
        {"UTF-8 to ANSI", utf8.c_str(), Call::toAnsi},
    };
    for (const Case& c : cases) {
        resetFaults();
        failNth(c.kind, 1);
        const std::size_t blocks = liveBlocks();
        ImportRun run = importText(c.text);
        EXPECT_EQ(faultsFired(c.kind), 1) << c.what;
        EXPECT_EQ(run.code, FLT_ERR_INPUT) << c.what;
        EXPECT_FALSE(run.handleStored) << c.what;
        EXPECT_EQ(liveBlocks(), blocks) << c.what;
    }
    resetFaults();
}

}  // namespace
}  // namespace qm::test
