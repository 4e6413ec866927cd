// The declaration-to-record mapping: record kinds and display entries,
// paragraph fields, line spacing, white space, lists, fonts, colours, page
// breaks, the order of the entries, and the clamping of numbers that do
// not fit their fields. Most cases go through the whole import; values the
// reader never lets through are mapped from hand-built declarations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/host_record.h"
#include "import_fixture.h"

namespace qm::test {
namespace {

TEST(MapDisplay, KindCodeAndTableFlagFollowTheDisplayValue) {
    struct Case {
        const char* display;
        std::uint16_t kind;
        std::uint32_t code;       // 0: no display entry
        std::uint32_t entrySize;  // of the display entry
        bool goesOn;              // the rest of the mapping ran (listField214 set)
    } cases[] = {
        {"inline", STYLE_CHARACTER, HV_INLINE, 20, true},
        {"block", STYLE_PARAGRAPH, HV_BLOCK, 20, true},
        {"list-item", STYLE_PARAGRAPH, HV_LIST_ITEM, 20, true},
        {"table", STYLE_PARAGRAPH, HV_TABLE, 52, true},
        {"inline-table", STYLE_PARAGRAPH, HV_INLINE_TABLE, 52, true},
        {"table-row", STYLE_PARAGRAPH, HV_TABLE_ROW, 52, true},
        {"table-cell", STYLE_PARAGRAPH, HV_TABLE_CELL, 52, true},
        {"none", 0, HV_NONE, 20, false},
        {"run-in", 0, HV_RUN_IN, 20, false},
        {"table-row-group", 0, HV_TABLE_ROW_GROUP, 20, false},
        {"table-column", 0, HV_TABLE_COLUMN, 20, false},
        {"table-caption", 0, HV_TABLE_CAPTION, 20, false},
        // Keywords are recognised only as written in lower case.
        {"BLOCK", STYLE_PARAGRAPH, 0, 0, true},
    };
    for (const Case& c : cases) {
        BlockRecord r = importOne(std::string("x { display: ") + c.display + "; color: red }");
        EXPECT_EQ(r.view().styleKind(), c.kind) << c.display;
        EXPECT_EQ(r.view().listField214(), c.goesOn ? 1 : 0) << c.display;
        EXPECT_EQ(r.view().textColor(), c.goesOn ? 0x000000FFu : TEXT_COLOR_UNSET) << c.display;
        if (c.code == 0) {
            EXPECT_EQ(r.find(TAG_DISPLAY), nullptr) << c.display;
            continue;
        }
        ASSERT_NE(r.find(TAG_DISPLAY), nullptr) << c.display;
        const BlockEntry& e = r.entries.front();
        EXPECT_EQ(e.tag, TAG_DISPLAY) << c.display;
        EXPECT_EQ(e.code, c.code) << c.display;
        EXPECT_EQ(e.size, c.entrySize) << c.display;
        EXPECT_EQ(e.aux, 0u) << c.display;
        EXPECT_EQ(e.zero, 0u) << c.display;
        EXPECT_EQ(e.cell.has_value(), c.entrySize == 52) << c.display;
    }
}

// Display values the reader rejects still map when they reach a record.
TEST(MapDisplay, KeywordsOutsideTheReadersVocabulary) {
    BlockRecord compact = mapByHand({{PROP_DISPLAY, "compact"}, {PROP_COLOR, "red"}});
    EXPECT_EQ(compact.view().styleKind(), 0);
    ASSERT_EQ(compact.entries.size(), 1u);
    EXPECT_EQ(compact.entries[0].code, HV_COMPACT);
    EXPECT_EQ(compact.view().charMask(), 0u);

    // Any other keyword: no kind, no entry, nothing else.
    BlockRecord other = mapByHand({{PROP_DISPLAY, "inherit"}, {PROP_COLOR, "red"}});
    EXPECT_EQ(other.view().styleKind(), 0);
    EXPECT_TRUE(other.entries.empty());
    EXPECT_EQ(other.view().paraMask(), 0u);
}

TEST(MapDisplay, InlineItalicIsACharacterStyle) {
    BlockRecord r = importOne("em { display: inline; font-style: italic }");
    RecordView v = r.view();
    EXPECT_EQ(v.styleKind(), STYLE_CHARACTER);
    ASSERT_EQ(r.entries.size(), 1u);
    EXPECT_EQ(r.entries[0].size, 20u);
    EXPECT_EQ(r.entries[0].code, HV_INLINE);
    EXPECT_EQ(v.italic(), 1);
    EXPECT_EQ(v.charMask(), CHAR_ITALIC);
    EXPECT_EQ(v.recordLength(), 274u + 6u + 20u);
}

TEST(MapParagraph, AlignmentAndFlags) {
    struct Case {
        const char* css;
        std::uint16_t flags;
        std::uint32_t paraMask;
    } cases[] = {
        {"text-align: right", PF_ALIGN_RIGHT | PF_WIDOWS_2, PARA_ALIGN | PARA_FLAGS},
        {"text-align: justify", PF_ALIGN_JUSTIFY | PF_WIDOWS_2, PARA_ALIGN | PARA_FLAGS},
        {"text-align: left", PF_WIDOWS_2, PARA_ALIGN | PARA_FLAGS},
        {"page-break-inside: avoid", PF_KEEP_TOGETHER | PF_WIDOWS_2, PARA_FLAGS},
        {"widows: 3", PF_WIDOWS_3, PARA_FLAGS},
        {"widows: 1; orphans: 9", PF_WIDOWS_4, PARA_FLAGS},
        {"widows: 1; orphans: 1", 0, 0},
        {"widows: 1; orphans: 1; text-align: center", PF_ALIGN_CENTER, PARA_ALIGN},
        {"widows: 0; orphans: 0; page-break-inside: avoid", PF_KEEP_TOGETHER, PARA_FLAGS},
        // Beyond the 32-bit range the count saturates instead of wrapping.
        {"widows: 99999999999", PF_WIDOWS_4, PARA_FLAGS},
        {"widows: 4294967298", PF_WIDOWS_4, PARA_FLAGS},
    };
    for (const Case& c : cases) {
        BlockRecord r = importOne(std::string("p { ") + c.css + " }");
        EXPECT_EQ(r.view().paraFlags(), c.flags) << c.css;
        EXPECT_EQ(r.view().paraMask() & ~PARA_LIST_214, c.paraMask) << c.css;
    }
}

TEST(MapParagraph, PageBreaksGiveFlagsAndEntriesBeforeThenAfter) {
    BlockRecord r = importOne("p { page-break-after: avoid; page-break-before: always }");
    EXPECT_EQ(r.view().paraFlags(), PF_KEEP_WITH_NEXT | PF_PAGE_BREAK_BEFORE | PF_WIDOWS_2);
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(r.entries[0].tag, TAG_PAGE_BREAK_BEFORE);
    EXPECT_EQ(r.entries[0].code, HV_ALWAYS);
    EXPECT_EQ(r.entries[1].tag, TAG_PAGE_BREAK_AFTER);
    EXPECT_EQ(r.entries[1].code, HV_AVOID);

    const struct {
        const char* value;
        std::uint32_t code;
    } codes[] = {{"left", HV_LEFT}, {"right", HV_RIGHT}, {"auto", HV_AUTO}};
    for (const auto& c : codes) {
        BlockRecord b = importOne(std::string("p { page-break-before: ") + c.value + " }");
        ASSERT_EQ(b.entries.size(), 1u) << c.value;
        EXPECT_EQ(b.entries[0].code, c.code) << c.value;
    }
}

TEST(MapParagraph, LineSpacing) {
    struct Case {
        const char* value;
        std::uint16_t spacing;  // 0: not set
    } cases[] = {
        // A bare number and an em value are that many times 100 percent,
        // to the nearest whole percent; a percentage is truncated.
        {"1.5", 150},
        {"1.15", 115},
        {"2", 200},
        {"0.333", 33},
        {"1.5em", 150},
        {"1.25em", 125},
        {"1.006em", 101},
        {"2em", 200},
        {"150%", 150},
        {"150.9%", 150},
        {"12pt", 0x80F0},
        {"Normal", 100},
        {"-1.5", 0},  // no negative line height
        // Both forms stay within 15 bits, so bit 15 keeps its meaning.
        {"2000pt", 0xFFFF},
        {"-12pt", 0x8000},
        {"40000%", 0x7FFF},
        {"400em", 0x7FFF},
    };
    for (const Case& c : cases) {
        BlockRecord r = importOne(std::string("p { line-height: ") + c.value + " }");
        EXPECT_EQ(r.view().lineSpacing(), c.spacing) << c.value;
        EXPECT_EQ((r.view().paraMask() & PARA_LINE_SPACING) != 0, c.spacing != 0) << c.value;
    }
    // A bare zero is the exact height 0, which the export writes back.
    BlockRecord zero = importOne("p { line-height: 0 }");
    EXPECT_EQ(zero.view().lineSpacing(), 0x8000);
    // The font shorthand's line height, after "/".
    for (const char* font : {"12px/1.5 Arial", "12px/1.5em Arial", "12px / 150% Arial", "bold 12px/1.5"}) {
        BlockRecord f = importOne(std::string("p { font: ") + font + " }");
        EXPECT_EQ(f.view().lineSpacing(), 150) << font;
        EXPECT_EQ(f.view().fontHeight(), -180) << font;
    }
}

TEST(MapParagraph, TextIndent) {
    BlockRecord length = importOne("p { text-indent: 1cm }");
    EXPECT_EQ(length.view().firstIndent(), 566);
    EXPECT_TRUE(length.view().paraMask() & PARA_FIRST_INDENT);
    EXPECT_TRUE(length.entries.empty());

    BlockRecord em = importOne("p { text-indent: 2.5em }");
    ASSERT_EQ(em.entries.size(), 1u);
    EXPECT_EQ(em.entries[0].tag, TAG_TEXT_INDENT);
    EXPECT_EQ(em.entries[0].code, ENTRY_CODE_NUMBER);
    EXPECT_EQ(em.entries[0].aux, ENTRY_AUX_LENGTH);
    EXPECT_EQ(em.entries[0].value, 250);
    EXPECT_FALSE(em.view().paraMask() & PARA_FIRST_INDENT);

    BlockRecord percent = importOne("p { text-indent: 50% }");
    ASSERT_EQ(percent.entries.size(), 1u);
    EXPECT_EQ(percent.entries[0].value, 50);

    // A bare zero is the length 0.
    BlockRecord zero = importOne("p { text-indent: 0 }");
    EXPECT_EQ(zero.view().firstIndent(), 0);
    EXPECT_TRUE(zero.view().paraMask() & PARA_FIRST_INDENT);
    EXPECT_TRUE(zero.entries.empty());
    EXPECT_FALSE(importOne("p { text-indent: 3 }").view().paraMask() & PARA_FIRST_INDENT);

    // A hanging indent too deep for the field is held at its limit.
    EXPECT_EQ(importOne("p { text-indent: -3000px }").view().firstIndent(), -32768);

    // Table records take no first-line indent.
    BlockRecord table = importOne("td { display: table-cell; text-indent: 1cm }");
    EXPECT_EQ(table.view().firstIndent(), 0);
    EXPECT_EQ(table.count(TAG_TEXT_INDENT), 0u);
}

TEST(MapParagraph, WhiteSpace) {
    const struct {
        const char* value;
        std::uint32_t code;
    } cases[] = {{"normal", HV_NORMAL}, {"pre", HV_PRE}, {"nowrap", HV_NOWRAP}};
    for (const auto& c : cases) {
        BlockRecord r = importOne(std::string("p { white-space: ") + c.value + " }");
        ASSERT_EQ(r.entries.size(), 1u) << c.value;
        EXPECT_EQ(r.entries[0].tag, TAG_WHITE_SPACE);
        EXPECT_EQ(r.entries[0].code, c.code);
        EXPECT_EQ(r.entries[0].size, 20u);
    }
}

TEST(MapList, KindsIndentsAndNumberingArea) {
    struct Case {
        const char* css;
        std::uint16_t kind;
        std::uint8_t bullet;
        std::int16_t left, first;
    } cases[] = {
        {"list-style-type: none", LIST_NONE, 0, 360, -360},
        {"list-style-type: disc", LIST_BULLET, BULLET_DISC, 360, -360},
        {"list-style-type: circle", LIST_BULLET, BULLET_CIRCLE, 360, -360},
        {"list-style: square inside", LIST_BULLET, BULLET_SQUARE, 0, 0},
        {"list-style-type: decimal", LIST_DECIMAL, 0, 360, -360},
        {"list-style-type: armenian", LIST_DECIMAL, 0, 360, -360},
        {"list-style-type: lower-roman", LIST_LOWER_ROMAN, 0, 360, -360},
        {"list-style-type: upper-roman", LIST_UPPER_ROMAN, 0, 360, -360},
        {"list-style-type: lower-latin", LIST_LOWER_ALPHA, 0, 360, -360},
        {"list-style-type: upper-alpha; list-style-position: inside", LIST_UPPER_ALPHA, 0, 0, 0},
        {"list-style: none", LIST_NONE, 0, 360, -360},
        {"list-style: none inside", LIST_NONE, 0, 360, -360},
    };
    for (const Case& c : cases) {
        BlockRecord r = importOne(std::string("li { ") + c.css + " }");
        RecordView v = r.view();
        EXPECT_EQ(v.listKind(), c.kind) << c.css;
        EXPECT_EQ(v.bulletChar(), c.bullet) << c.css;
        EXPECT_EQ(v.leftIndent(), c.left) << c.css;
        EXPECT_EQ(v.firstIndent(), c.first) << c.css;
        std::uint32_t mask = PARA_FLAGS | PARA_LIST_214 | PARA_LEFT_INDENT | PARA_FIRST_INDENT | PARA_LIST_KIND;
        if (c.kind == LIST_NONE) {
            EXPECT_EQ(v.listByte216(), 0) << c.css;
        } else if (c.kind == LIST_BULLET) {
            EXPECT_EQ(v.listField223(), 0) << c.css;
            EXPECT_EQ(v.listField226(), 0xFFFF) << c.css;
            EXPECT_EQ(v.listField219(), 0) << c.css;
            EXPECT_EQ(v.listByte216(), 0x20) << c.css;
            mask |= PARA_BULLET | PARA_LIST_223 | PARA_LIST_226 | PARA_LIST_216;
        } else {
            EXPECT_EQ(v.listField223(), 0x20) << c.css;
            EXPECT_EQ(v.listField219(), 1) << c.css;
            EXPECT_EQ(v.listField226(), 0) << c.css;
            EXPECT_EQ(v.listByte216(), 0x20) << c.css;
            mask |= PARA_LIST_223 | PARA_LIST_219 | PARA_LIST_216;
        }
        // listField214 is 1 either way: from the numbering or the default.
        EXPECT_EQ(v.listField214(), 1) << c.css;
        EXPECT_EQ(v.paraMask(), mask) << c.css;
    }
    // The numbering fields at odd offsets, byte for byte.
    BlockRecord numbered = importOne("li { list-style-type: decimal }");
    EXPECT_EQ(numbered.bytes[219], 1);
    EXPECT_EQ(numbered.bytes[220], 0);
    EXPECT_EQ(numbered.bytes[223], 0x20);
    EXPECT_EQ(numbered.bytes[224], 0);
}

// The face's text, zero-padded to a field of n bytes.
std::vector<std::uint8_t> padded(const std::string& text, std::size_t n) {
    std::vector<std::uint8_t> out(n, 0);
    std::memcpy(out.data(), text.data(), std::min(n, text.size()));
    return out;
}

std::vector<std::uint8_t> paddedWide(const std::u16string& text, std::size_t units) {
    std::vector<std::uint8_t> out(2 * units, 0);
    for (std::size_t i = 0; i < std::min(units, text.size()); ++i) storeU16(out.data() + 2 * i, text[i]);
    return out;
}

TEST(MapCharacter, FaceNames) {
    struct Case {
        const char* family;
        std::string ansi;
        std::u16string wide;
    } cases[] = {
        {"serif", "Times New Roman", u"Times New Roman"},
        {"monospace, serif", "Courier New", u"Courier New"},
        {"'Book Antiqua', serif", "Book Antiqua", u"Book Antiqua"},
        {"Verdana", "Verdana", u"Verdana"},
        // 40 characters: both fields full, with no zero inside them.
        {"Abcdefghijklmnopqrstuvwxyzabcdefghijklmn", "Abcdefghijklmnopqrstuvwxyzabcdefghijklmn",
         u"Abcdefghijklmnopqrstuvwxyzabcdefghijklmn"},
    };
    for (const Case& c : cases) {
        BlockRecord r = importOne(std::string("p { font-family: ") + c.family + " }");
        const std::uint8_t* face = r.bytes.data() + recoff::faceName;
        const std::uint8_t* wide = r.bytes.data() + recoff::faceNameWide;
        EXPECT_EQ(std::vector<std::uint8_t>(face, face + 32), padded(c.ansi, 32)) << c.family;
        EXPECT_EQ(std::vector<std::uint8_t>(wide, wide + 64), paddedWide(c.wide, 32)) << c.family;
        EXPECT_EQ(r.view().charMask(), CHAR_FACE) << c.family;
        // The bytes around the fields stay zero.
        EXPECT_EQ(r.bytes[60], 0) << c.family;
        EXPECT_EQ(r.bytes[140], 0) << c.family;
    }
    // The reader drops bytes above 0x7F from values; a face that has one
    // still crosses the ANSI code page into faceNameWide (0x80 is the euro).
    BlockRecord euro = mapByHand({{PROP_FONT_FAMILY, "\x80uro"}});
    const std::uint8_t* face = euro.bytes.data() + recoff::faceName;
    const std::uint8_t* wide = euro.bytes.data() + recoff::faceNameWide;
    EXPECT_EQ(std::vector<std::uint8_t>(face, face + 32), padded("\x80uro", 32));
    EXPECT_EQ(std::vector<std::uint8_t>(wide, wide + 64), paddedWide(u"\u20ACuro", 32));
}

TEST(MapCharacter, FontSize) {
    struct Case {
        const char* value;
        std::int16_t height;   // 0: not set
        std::int32_t percent;  // -1: no entry
    } cases[] = {
        {"12pt", -240, -1},
        {"16px", -240, -1},
        {"150%", 0, 150},
        {"1.5em", 0, 150},
        {"0.333em", 0, 33},
        {"0%", 0, -1},
        {"0pt", 0, -1},
        {"12", 0, -1},  // digits pass the reader but are no length
        // Too large for the field: held at its limit instead of wrapping.
        {"2000pt", -32768, -1},
        {"-2000pt", 32767, -1},
    };
    for (const Case& c : cases) {
        BlockRecord r = importOne(std::string("p { font-size: ") + c.value + " }");
        EXPECT_EQ(r.view().fontHeight(), c.height) << c.value;
        EXPECT_EQ((r.view().charMask() & CHAR_SIZE) != 0, c.height != 0) << c.value;
        if (c.percent < 0) {
            EXPECT_TRUE(r.entries.empty()) << c.value;
        } else {
            ASSERT_EQ(r.entries.size(), 1u) << c.value;
            EXPECT_EQ(r.entries[0].tag, TAG_FONT_SIZE);
            EXPECT_EQ(r.entries[0].code, ENTRY_CODE_NUMBER);
            EXPECT_EQ(r.entries[0].value, c.percent) << c.value;
        }
    }
    // The reader lets no keyword through for font-size; the mapping still
    // knows the scale.
    EXPECT_EQ(mapByHand({{PROP_FONT_SIZE, "large"}}).view().fontHeight(), -264);
    EXPECT_EQ(mapByHand({{PROP_FONT_SIZE, "xx-small"}}).view().fontHeight(), -127);
    EXPECT_EQ(mapByHand({{PROP_FONT_SIZE, "medium"}}).view().fontHeight(), -220);
    // A size beyond the 32-bit range of twips saturates there first.
    EXPECT_EQ(mapByHand({{PROP_FONT_SIZE, "-999999999999pt"}}).view().fontHeight(), 32767);
}

TEST(MapCharacter, WeightStyleAndDecoration) {
    struct Case {
        const char* css;
        std::int16_t weight;
        std::uint8_t italic, underline, strike;
        std::uint32_t charMask;
    } cases[] = {
        {"font-weight: bold", 700, 0, 0, 0, CHAR_WEIGHT},
        {"font-weight: 600", 700, 0, 0, 0, CHAR_WEIGHT},
        {"font-weight: bolder", 700, 0, 0, 0, CHAR_WEIGHT},
        {"font-weight: lighter", 400, 0, 0, 0, CHAR_WEIGHT},
        {"font-weight: 500", 400, 0, 0, 0, CHAR_WEIGHT},
        {"font-weight: normal", 400, 0, 0, 0, CHAR_WEIGHT},
        {"font-style: italic", 0, 1, 0, 0, CHAR_ITALIC},
        {"font-style: normal", 0, 0, 0, 0, CHAR_ITALIC},
        {"font-style: oblique", 0, 0, 0, 0, 0},
        {"text-decoration: underline line-through", 0, 0, 1, 1, CHAR_UNDERLINE | CHAR_STRIKE},
        {"text-decoration: none underline", 0, 0, 1, 0, CHAR_UNDERLINE | CHAR_STRIKE},
        {"text-decoration: line-through none", 0, 0, 0, 0, CHAR_UNDERLINE | CHAR_STRIKE},
        {"font: italic bold 12pt Arial", 700, 1, 0, 0, CHAR_WEIGHT | CHAR_ITALIC | CHAR_SIZE | CHAR_FACE},
    };
    for (const Case& c : cases) {
        BlockRecord r = importOne(std::string("p { ") + c.css + " }");
        RecordView v = r.view();
        EXPECT_EQ(v.fontWeight(), c.weight) << c.css;
        EXPECT_EQ(v.italic(), c.italic) << c.css;
        EXPECT_EQ(v.underline(), c.underline) << c.css;
        EXPECT_EQ(v.strikeOut(), c.strike) << c.css;
        EXPECT_EQ(v.charMask(), c.charMask) << c.css;
    }
}

TEST(MapCharacter, Colours) {
    BlockRecord r = importOne("p { color: #123456; background-color: rgb(255,0,0) }");
    EXPECT_EQ(r.view().textColor(), 0x00563412u);
    EXPECT_EQ(r.view().backColor(), 0x000000FFu);
    EXPECT_EQ(r.view().charMask(), CHAR_TEXT_COLOR | CHAR_BACK_COLOR);

    // rgb() components with a fraction and no "%" are numbers, rounded.
    EXPECT_EQ(importOne("p { color: rgb(19.78, 104.06, 159.96) }").view().textColor(), 0x00A06814u);
    // A cascade keyword is no value: nothing is set, not even a face.
    BlockRecord inherited = importOne("p { color: inherit; font-family: inherit; font-size: initial; "
                                      "text-align: unset; line-height: revert; color: red }");
    EXPECT_EQ(inherited.view().charMask(), CHAR_TEXT_COLOR);
    EXPECT_EQ(inherited.view().paraMask() & (PARA_ALIGN | PARA_LINE_SPACING), 0u);
    EXPECT_EQ(importOne("p { font: inherit }").view().charMask(), 0u);

    // Text that is no colour sets nothing, and both stay "no colour".
    BlockRecord none = mapByHand({{PROP_COLOR, "nocolour"}, {PROP_BACKGROUND_COLOR, "xyz"}});
    EXPECT_EQ(none.view().textColor(), TEXT_COLOR_UNSET);
    EXPECT_EQ(none.view().backColor(), BACK_COLOR_UNSET);
    EXPECT_EQ(none.view().charMask(), 0u);
}

// The steps of the mapping run in a fixed order, and so do their entries.
TEST(MapOrder, EntriesFollowTheOrderOfTheSteps) {
    BlockRecord r = importOne(
        "div { page-break-after: right; font-size: 120%; white-space: pre; float: left; left: 2pt; top: 1pt;"
        " position: relative; height: 2pt; width: 50%; margin-left: 1pt; text-indent: 1em;"
        " page-break-before: left; display: block }");
    EXPECT_EQ(tagsOf(r), (std::vector<std::uint32_t>{TAG_DISPLAY, TAG_TEXT_INDENT, TAG_MARGIN_LEFT, TAG_WIDTH,
                                                     TAG_HEIGHT, TAG_POSITION, TAG_TOP, TAG_LEFT, TAG_FLOAT,
                                                     TAG_WHITE_SPACE, TAG_FONT_SIZE, TAG_PAGE_BREAK_BEFORE,
                                                     TAG_PAGE_BREAK_AFTER}));
    std::uint32_t length = 274 + 8;
    for (const BlockEntry& e : r.entries) length += e.size;
    EXPECT_EQ(r.view().recordLength(), length);
}

}  // namespace
}  // namespace qm::test
