// Table cells, frames and box layout: the cell block, the frame that the
// border declarations make, paddings, margins, and the layout entries for
// width, height, position, offsets and float.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/host_record.h"
#include "import/box.h"
#include "import_fixture.h"
#include "model/stylesheet.h"

namespace qm::test {
namespace {

// The cell block of a table record (its first entry), checked to be there.
CellBlock cellOf(const BlockRecord& r) {
    EXPECT_FALSE(r.entries.empty());
    if (r.entries.empty() || !r.entries[0].cell) return CellBlock{};
    EXPECT_EQ(r.entries[0].size, ENTRY_TABLE_DISPLAY_BYTES);
    return *r.entries[0].cell;
}

TEST(MapCell, BorderAloneMakesATableCell) {
    BlockRecord r = importOne("td { border: 1pt solid }");
    EXPECT_EQ(r.view().styleKind(), STYLE_PARAGRAPH);
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(r.entries[0].tag, TAG_DISPLAY);
    EXPECT_EQ(r.entries[0].code, HV_TABLE_CELL);
    const CellBlock c = cellOf(r);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(c.cellBorder[s], 20) << s;
    EXPECT_EQ(c.cellPadding[0], 30);
    EXPECT_EQ(c.cellPadding[1], 0);
    EXPECT_EQ(c.cellPadding[2], 30);
    EXPECT_EQ(c.cellPadding[3], 0);
    EXPECT_EQ(c.cellColor, BACK_COLOR_UNSET);
    EXPECT_EQ(c.cellVAlign, 1);
    EXPECT_EQ(c.cellMask, 0x20Fu);
    // The seven bytes behind cellVAlign are zero.
    const std::vector<std::uint8_t> tail = r.entryBytes();
    for (std::size_t i = 20 + 21; i < 20 + 28; ++i) EXPECT_EQ(tail[i], 0) << i;
    // The four margins are equal (all unset), which a table record reports.
    EXPECT_EQ(r.entries[1].tag, TAG_MARGIN_ALL);
    EXPECT_EQ(r.entries[1].code, ENTRY_CODE_TWIPS);
    EXPECT_EQ(r.entries[1].value, -1);
    // A table record has no paragraph frame.
    EXPECT_EQ(r.view().frameFlags(), 0);
    EXPECT_EQ(r.view().paraMask() & (PARA_FRAME_FLAGS | PARA_FRAME_WIDTH), 0u);
}

TEST(MapCell, PaddingColourAndAlignment) {
    BlockRecord r = importOne("td { border: 1pt solid; padding: 2pt; background-color: #0000ff; vertical-align: bottom }");
    const CellBlock c = cellOf(r);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(c.cellPadding[s], 40) << s;
    EXPECT_EQ(c.cellColor, 0x00FF0000u);
    EXPECT_EQ(c.cellVAlign, 2);
    EXPECT_EQ(c.cellMask, 0x3FFu);
    // The background is a character field as well.
    EXPECT_EQ(r.view().backColor(), 0x00FF0000u);

    // Any of the cell properties alone makes a table cell; paddings that
    // are no length set nothing.
    BlockRecord aligned = importOne("td { vertical-align: top; padding-left: 1em; padding-top: 0pt }");
    const CellBlock a = cellOf(aligned);
    EXPECT_EQ(a.cellVAlign, 1);
    EXPECT_EQ(a.cellPadding[0], 30);
    EXPECT_EQ(a.cellMask, CELL_VALIGN | CELL_PAD_TOP);
}

TEST(MapCell, TableRecordRunsTheLayoutOnce) {
    BlockRecord r = importOne("table { display: table; float: left; margin: 10pt; width: 50% }");
    EXPECT_EQ(tagsOf(r), (std::vector<std::uint32_t>{TAG_DISPLAY, TAG_MARGIN_ALL, TAG_WIDTH, TAG_FLOAT}));
    EXPECT_EQ(r.count(TAG_FLOAT), 1u);
    EXPECT_EQ(r.find(TAG_FLOAT)->code, HV_LEFT);
    EXPECT_EQ(r.find(TAG_MARGIN_ALL)->value, 200);
    RecordView v = r.view();
    EXPECT_EQ(v.leftIndent(), 200);
    EXPECT_EQ(v.rightIndent(), 200);
    EXPECT_EQ(v.spaceBefore(), 200);
    EXPECT_EQ(v.spaceAfter(), 200);
}

TEST(MapFrame, MixedSidesOnParagraphAndCell) {
    // With display block: a paragraph frame of the thinner side, single
    // line because the lines differ.
    BlockRecord para = importOne("p { display: block; border-left: 1pt solid; border-top: 2pt double }");
    EXPECT_EQ(para.view().frameWidth(), 20);
    EXPECT_EQ(para.view().frameFlags(), 0x25);
    EXPECT_EQ(para.view().paraMask() & (PARA_FRAME_FLAGS | PARA_FRAME_WIDTH), PARA_FRAME_FLAGS | PARA_FRAME_WIDTH);

    // Without display it is a table cell with the two side widths.
    BlockRecord cell = importOne("td { border-left: 1pt solid; border-top: 2pt double }");
    const CellBlock c = cellOf(cell);
    EXPECT_EQ(c.cellBorder[0], 20);
    EXPECT_EQ(c.cellBorder[1], 40);
    EXPECT_EQ(c.cellBorder[2], 0);
    EXPECT_EQ(c.cellBorder[3], 0);
    EXPECT_EQ(c.cellMask, CELL_BORDER_LEFT | CELL_BORDER_TOP | CELL_VALIGN);
}

TEST(MapFrame, ParagraphFrames) {
    struct Case {
        const char* css;
        std::uint16_t width;
        std::uint16_t flags;
        std::uint32_t mask;  // frame bits of paraMask
    } cases[] = {
        {"border: 1pt double", 20, 0x4F, PARA_FRAME_FLAGS | PARA_FRAME_WIDTH},
        {"border: thick solid", 90, 0x2F, PARA_FRAME_FLAGS | PARA_FRAME_WIDTH},  // 6px
        {"border-bottom: 3pt dashed", 60, 0x28, PARA_FRAME_FLAGS | PARA_FRAME_WIDTH},
        // A line turned off afterwards: a change, but no side is drawn.
        {"border: 1pt solid; border-style: none", 0, 0, PARA_FRAME_WIDTH},
        // A width without a line draws nothing.
        {"border-right-width: 2pt", 0, 0, PARA_FRAME_WIDTH},
        // A bare zero width is the width 0: the frame is turned off.
        {"border: 0", 0, 0, PARA_FRAME_WIDTH},
        {"border: 1pt solid; border-width: 0", 0, 0, PARA_FRAME_WIDTH},
        {"border: 1pt solid; border-left: 0", 20, 0x2E, PARA_FRAME_FLAGS | PARA_FRAME_WIDTH},
        // A line on a side that no width touched draws nothing and changes
        // nothing.
        {"border-right-style: solid", 0, 0, 0},
        // Too wide for the field: held at its limit.
        {"border-left: 5000pt solid", 65535, 0x21, PARA_FRAME_FLAGS | PARA_FRAME_WIDTH},
    };
    for (const Case& c : cases) {
        BlockRecord r = importOne(std::string("p { display: block; ") + c.css + " }");
        EXPECT_EQ(r.view().frameWidth(), c.width) << c.css;
        EXPECT_EQ(r.view().frameFlags(), c.flags) << c.css;
        EXPECT_EQ(r.view().paraMask() & (PARA_FRAME_FLAGS | PARA_FRAME_WIDTH), c.mask) << c.css;
        EXPECT_EQ(r.view().frameDistance(), 0) << c.css;
    }
    // No border declaration: no frame fields at all.
    BlockRecord plain = importOne("p { display: block; color: red }");
    EXPECT_EQ(plain.view().paraMask() & (PARA_FRAME_FLAGS | PARA_FRAME_WIDTH), 0u);
}

TEST(MapFrame, AnalyseFrameOnResolvedValues) {
    // One rule for p holding the declarations.
    auto analyse = [](std::vector<std::pair<PropertyId, const char*>> items) {
        Stylesheet sheet;
        sheet.addSelector("p");
        for (auto& [id, value] : items) sheet.add(id, value);
        sheet.endRule();
        StyleValues values;
        sheet.resolve(0, values);
        return analyseFrame(BoxDeclarations(values));
    };

    FrameResult none = analyse({});
    EXPECT_FALSE(none.changed);
    EXPECT_EQ(none.frameFlags, 0);

    FrameResult mixed = analyse({{PROP_BORDER_LEFT_WIDTH, "1pt"},
                                {PROP_BORDER_LEFT_STYLE, "solid"},
                                {PROP_BORDER_TOP_WIDTH, "2pt"},
                                {PROP_BORDER_TOP_STYLE, "double"}});
    EXPECT_TRUE(mixed.changed);
    EXPECT_EQ(mixed.sideWidth, (std::array<std::int32_t, 4>{20, 40, -1, -1}));
    EXPECT_EQ(mixed.frameWidth, 20);
    EXPECT_EQ(mixed.frameFlags, 0x25);
}

TEST(MapMargins, IndentsSpacingAndEntries) {
    BlockRecord all = importOne("p { margin: 10pt }");
    RecordView a = all.view();
    EXPECT_EQ(a.leftIndent(), 200);
    EXPECT_EQ(a.rightIndent(), 200);
    EXPECT_EQ(a.spaceBefore(), 200);
    EXPECT_EQ(a.spaceAfter(), 200);
    EXPECT_TRUE(all.entries.empty());
    const std::uint32_t marginBits = PARA_LEFT_INDENT | PARA_RIGHT_INDENT | PARA_SPACE_BEFORE | PARA_SPACE_AFTER;
    EXPECT_EQ(a.paraMask() & marginBits, marginBits);

    BlockRecord left = importOne("p { margin-left: 1cm }");
    ASSERT_EQ(left.entries.size(), 1u);
    EXPECT_EQ(left.entries[0].tag, TAG_MARGIN_LEFT);
    EXPECT_EQ(left.entries[0].code, ENTRY_CODE_TWIPS);
    EXPECT_EQ(left.entries[0].value, 566);
    EXPECT_EQ(left.view().leftIndent(), 566);
    EXPECT_EQ(left.view().paraMask() & marginBits, PARA_LEFT_INDENT);

    // Four different sides: one entry each, left, top, right, bottom.
    BlockRecord sides = importOne("p { margin: 1pt 2pt 3pt 4pt }");
    EXPECT_EQ(tagsOf(sides), (std::vector<std::uint32_t>{TAG_MARGIN_LEFT, TAG_MARGIN_TOP, TAG_MARGIN_RIGHT,
                                                         TAG_MARGIN_BOTTOM}));
    EXPECT_EQ(sides.view().leftIndent(), 80);
    EXPECT_EQ(sides.view().spaceBefore(), 20);
    EXPECT_EQ(sides.view().rightIndent(), 40);
    EXPECT_EQ(sides.view().spaceAfter(), 60);

    // Negative margins and margins in em or percent set nothing.
    for (const char* css : {"margin-left: -1pt", "margin: 2em", "margin-left: 10%", "margin-top: -2pt; margin-left: 1em"}) {
        BlockRecord r = importOne(std::string("p { ") + css + " }");
        EXPECT_TRUE(r.entries.empty()) << css;
        EXPECT_EQ(r.view().paraMask() & marginBits, 0u) << css;
    }

    // A margin too large for the field is held at its limit there; the
    // entry keeps the whole number.
    BlockRecord wide = importOne("p { margin-left: 3000px }");
    EXPECT_EQ(wide.view().leftIndent(), 32767);
    ASSERT_EQ(wide.entries.size(), 1u);
    EXPECT_EQ(wide.entries[0].value, 45000);
    EXPECT_EQ(importOne("p { margin: 3000px }").view().spaceAfter(), 32767);

    // A bare zero is the length 0, stored like 0pt: "margin: 0" is the same
    // as "margin: 0pt", and one zero side among others is a side of its own.
    for (const char* css : {"margin: 0", "margin: 0 0", "margin: 0pt 0 0 0pt", "margin-top: 0; margin-right: 0; "
                                                                               "margin-bottom: 0; margin-left: 0"}) {
        BlockRecord zero = importOne(std::string("p { ") + css + " }");
        EXPECT_EQ(zero.view().paraMask() & marginBits, marginBits) << css;
        EXPECT_EQ(zero.view().leftIndent(), 0) << css;
        EXPECT_EQ(zero.view().spaceBefore(), 0) << css;
    }
    BlockRecord zeroSide = importOne("p { margin: 0 auto 6pt }");
    EXPECT_EQ(zeroSide.view().paraMask() & marginBits, PARA_SPACE_BEFORE | PARA_SPACE_AFTER);
    EXPECT_EQ(zeroSide.view().spaceBefore(), 0);
    EXPECT_EQ(zeroSide.view().spaceAfter(), 120);

    // The list indents come after the margins and replace them.
    BlockRecord list = importOne("li { margin-left: 1pt; list-style-type: disc }");
    EXPECT_EQ(list.view().leftIndent(), 360);
    EXPECT_EQ(list.find(TAG_MARGIN_LEFT)->value, 20);
}

TEST(MapLayout, WidthHeightOffsetsPositionFloat) {
    struct Case {
        const char* css;
        std::uint32_t tag;
        std::uint32_t code;   // 0: no entry
        std::int32_t value;
    } cases[] = {
        {"width: 50%", TAG_WIDTH, ENTRY_CODE_NUMBER, 50},
        {"width: 2em", TAG_WIDTH, ENTRY_CODE_NUMBER, 2},
        {"width: 1in", TAG_WIDTH, ENTRY_CODE_TWIPS, 1440},
        {"width: 0pt", TAG_WIDTH, ENTRY_CODE_TWIPS, 0},
        {"width: 0", TAG_WIDTH, ENTRY_CODE_TWIPS, 0},  // a zero needs no unit
        {"height: 0", TAG_HEIGHT, ENTRY_CODE_TWIPS, 0},
        {"top: 0", TAG_TOP, ENTRY_CODE_TWIPS, 0},
        {"left: -0", TAG_LEFT, ENTRY_CODE_TWIPS, 0},
        {"width: 5", TAG_WIDTH, 0, 0},
        {"width: -5pt", TAG_WIDTH, 0, 0},
        {"width: 99999999999pt", TAG_WIDTH, ENTRY_CODE_TWIPS, 2147483647},
        {"height: 2em", TAG_HEIGHT, 0, 0},
        {"height: 50%", TAG_HEIGHT, ENTRY_CODE_NUMBER, 50},
        {"height: 3pt", TAG_HEIGHT, ENTRY_CODE_TWIPS, 60},
        {"height: auto", TAG_HEIGHT, 0, 0},
        {"top: 1.5em", TAG_TOP, ENTRY_CODE_NUMBER, 1},
        {"right: 10%", TAG_RIGHT, ENTRY_CODE_NUMBER, 10},
        {"bottom: 1pt", TAG_BOTTOM, ENTRY_CODE_TWIPS, 20},
        {"left: -1pt", TAG_LEFT, 0, 0},
        {"position: static", TAG_POSITION, HV_STATIC, 0},
        {"position: absolute", TAG_POSITION, HV_ABSOLUTE, 0},
        {"position: fixed", TAG_POSITION, HV_FIXED, 0},
        {"float: right", TAG_FLOAT, HV_RIGHT, 0},
        {"float: none", TAG_FLOAT, 0, 0},
    };
    for (const Case& c : cases) {
        BlockRecord r = importOne(std::string("div { ") + c.css + " }");
        if (c.code == 0) {
            EXPECT_TRUE(r.entries.empty()) << c.css;
            continue;
        }
        ASSERT_EQ(r.entries.size(), 1u) << c.css;
        const BlockEntry& e = r.entries[0];
        EXPECT_EQ(e.tag, c.tag) << c.css;
        EXPECT_EQ(e.code, c.code) << c.css;
        if (c.tag == TAG_POSITION || c.tag == TAG_FLOAT) {
            EXPECT_EQ(e.size, 20u) << c.css;
            EXPECT_FALSE(e.value.has_value()) << c.css;
        } else {
            EXPECT_EQ(e.size, 24u) << c.css;
            EXPECT_EQ(e.aux, ENTRY_AUX_LENGTH) << c.css;
            EXPECT_EQ(e.value, c.value) << c.css;
        }
    }
    BlockRecord offsets = importOne("div { left: 4pt; bottom: 3pt; right: 2pt; top: 1pt }");
    EXPECT_EQ(tagsOf(offsets), (std::vector<std::uint32_t>{TAG_TOP, TAG_RIGHT, TAG_BOTTOM, TAG_LEFT}));
}

}  // namespace
}  // namespace qm::test
