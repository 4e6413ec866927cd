// From host style records to CSS declarations: the declaration rows in
// their order, frames, lists, decoration, colours, the body style, style
// names as selectors, and the based-on reduction.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "export_harness.h"

namespace qm::test {
namespace {

using R = StyleRecordBuilder;

// The text of a document holding the given records, which must export.
std::string exportRecords(std::initializer_list<R> records) {
    DocumentBuilder d;
    for (const R& r : records) d.add(r);
    const ExportOutcome out = exportToMemory(d);
    EXPECT_EQ(out.code, FLT_OK);
    return out.text;
}

ResultCode exportCode(std::initializer_list<R> records) {
    DocumentBuilder d;
    for (const R& r : records) d.add(r);
    return exportToMemory(d).code;
}

// The declaration lines of the one rule in text, without indent and ";".
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = text.find(" {");
    if (pos == std::string::npos) return lines;
    pos += 2;
    while (text.compare(pos, 3, "\r\n\t") == 0) {
        const std::size_t end = text.find(";\r\n", pos);
        lines.push_back(text.substr(pos + 3, end - pos - 3));
        pos = end + 1;
    }
    return lines;
}

TEST(ExportMapping, AllZeroParagraphStyle) {
    // Zero colours are real colours (black); list kind 0 was never set and
    // is no list.
    EXPECT_EQ(exportRecords({R(STYLE_PARAGRAPH, u"p")}),
              cssRule("p", {"text-align: left", "margin: 0pt 0pt 0pt 0pt", "text-indent: 0pt", "font-style: normal",
                            "color: #000000", "background-color: #000000"}));
}

TEST(ExportMapping, EveryParagraphRowInOrder) {
    R r = R::paragraph(u"full");
    RecordView f = r.fields();
    f.setParaFlags(PF_ALIGN_JUSTIFY | PF_KEEP_TOGETHER | PF_KEEP_WITH_NEXT | PF_PAGE_BREAK_BEFORE | PF_WIDOWS_2 |
                   PF_WIDOWS_3 | PF_WIDOWS_4);
    f.setSpaceBefore(240);
    f.setRightIndent(-15);
    f.setSpaceAfter(1);
    f.setLeftIndent(32767);
    f.setFirstIndent(-32768);
    f.setLineSpacing(150);
    f.setFrameFlags(FRAME_SIDES | FRAME_DOUBLE);
    f.setFrameWidth(0);
    f.setFrameDistance(250);
    f.setListKind(LIST_UPPER_ROMAN);
    r.face("Times New Roman");
    f.setFontHeight(-250);
    f.setFontWeight(700);
    f.setItalic(1);
    f.setUnderline(1);
    f.setStrikeOut(1);
    f.setTextColor(0x00FF8000);
    f.setBackColor(0x0C0B0A);
    EXPECT_EQ(exportRecords({r}),
              cssRule("full", {"text-align: justify", "page-break-inside: avoid", "page-break-after: avoid",
                               "page-break-before: always", "widows: 2", "orphans: 2", "widows: 3", "orphans: 3",
                               "widows: 4", "orphans: 4", "margin: 12pt -0.75pt 0.05pt 1638.35pt",
                               "text-indent: -1638.4pt", "line-height: 150%", "display: block", "border-color: black",
                               "border-style: double", "border-width: 0px", "padding: 12.5pt",
                               "list-style-type: upper-roman", "list-style-position: outside",
                               "font-family: 'Times New Roman'", "font-size: 12.5pt", "font-weight: bold",
                               "font-style: italic", "text-decoration: underline line-through", "color: #0080FF",
                               "background-color: #0A0B0C"}));
}

TEST(ExportMapping, AlignmentAndLineSpacing) {
    struct Case {
        std::uint16_t flags, spacing;
        const char* align;
        const char* lineHeight;  // null: no line-height
    } cases[] = {
        {PF_ALIGN_LEFT, 0, "left", nullptr},           {PF_ALIGN_RIGHT | 0x3F00, 100, "right", "100%"},
        {PF_ALIGN_CENTER, 0x8000, "center", "0pt"},    {PF_ALIGN_JUSTIFY, 0x8000 | 240, "justify", "12pt"},
        {PF_ALIGN_LEFT, 0xFFFF, "left", "1638.35pt"},   {PF_ALIGN_LEFT, 0x7FFF, "left", "32767%"},
    };
    for (const Case& c : cases) {
        R r = R::paragraph(u"p");
        r.fields().setParaFlags(c.flags);
        r.fields().setLineSpacing(c.spacing);
        const std::vector<std::string> lines = linesOf(exportRecords({r}));
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines[0], std::string("text-align: ") + c.align);
        if (c.lineHeight)
            EXPECT_EQ(lines[3], std::string("line-height: ") + c.lineHeight);
        else
            EXPECT_EQ(lines[3], "font-style: normal");
    }
}

TEST(ExportMapping, BodyStyleHasNoMarginOrIndent) {
    struct Case {
        std::u16string name;
        bool body;
    } cases[] = {{u"body", true}, {u"BODY", true}, {u"Body", true}, {u"bOdY", true},
                 {u"body text", false}, {u"bod", false}, {u"bodyx", false}};
    for (const Case& c : cases) {
        const std::string text = exportRecords({R::paragraph(c.name)});
        EXPECT_EQ(text.find("margin:") == std::string::npos, c.body) << text;
        EXPECT_EQ(text.find("text-indent:") == std::string::npos, c.body) << text;
    }
    // The body test reads nameBytes: ten bytes whose name has no zero unit
    // in them still start with body.
    R r = R::paragraph(u"").rawName(u"bodyz").nameBytesField(10);
    EXPECT_EQ(exportRecords({r}), cssRule("bodyz", {"text-align: left", "font-style: normal"}));
}

TEST(ExportMapping, FrameSidesTable) {
    // 1440 twips are one inch, so the width in pixels is the resolution.
    const std::string w = std::to_string(platform::screenPixelsPerInchX());
    const std::string d = "2";  // 40 twips
    struct Case {
        std::uint16_t sides;
        std::string width, padding;
    } cases[] = {
        {15, w + "px", d + "pt"},
        {12, w + "px 0px", d + "pt 0pt"},
        {3, "0px " + w + "px", "0pt " + d + "pt"},
        {4, w + "px 0px 0px", d + "pt 0pt 0pt"},
        {8, "0px 0px " + w + "px", "0pt 0pt " + d + "pt"},
        {7, w + "px " + w + "px 0px", d + "pt " + d + "pt 0pt"},
        {11, "0px " + w + "px " + w + "px", "0pt " + d + "pt " + d + "pt"},
        {1, "0px 0px 0px " + w + "px", "0pt 0pt 0pt " + d + "pt"},
        {2, "0px " + w + "px 0px 0px", "0pt " + d + "pt 0pt 0pt"},
        {5, w + "px 0px 0px " + w + "px", d + "pt 0pt 0pt " + d + "pt"},
        {6, w + "px " + w + "px 0px 0px", d + "pt " + d + "pt 0pt 0pt"},
        {9, "0px 0px " + w + "px " + w + "px", "0pt 0pt " + d + "pt " + d + "pt"},
        {10, "0px " + w + "px " + w + "px 0px", "0pt " + d + "pt " + d + "pt 0pt"},
        {13, w + "px 0px " + w + "px " + w + "px", d + "pt 0pt " + d + "pt " + d + "pt"},
        {14, w + "px " + w + "px " + w + "px 0px", d + "pt " + d + "pt " + d + "pt 0pt"},
    };
    for (const Case& c : cases) {
        R r = R::paragraph(u"body");
        r.fields().setFrameFlags(std::uint16_t(c.sides | FRAME_SINGLE));
        r.fields().setFrameWidth(1440);
        r.fields().setFrameDistance(40);
        EXPECT_EQ(exportRecords({r}),
                  cssRule("body", {"text-align: left", "display: block", "border-color: black", "border-style: solid",
                                   ("border-width: " + c.width).c_str(), ("padding: " + c.padding).c_str(),
                                   "font-style: normal"}))
            << "sides " << c.sides;
    }
    // Frame style bits without a side give no frame.
    R none = R::paragraph(u"body");
    none.fields().setFrameFlags(FRAME_DOUBLE | FRAME_SINGLE | 0xFF00);
    EXPECT_EQ(exportRecords({none}), cssRule("body", {"text-align: left", "font-style: normal"}));
}

// The screen has 96 pixels per inch in both builds (the Wine prefix of the
// tests is set so).
TEST(ExportMapping, FrameWidthsRoundToPixels) {
    struct Case {
        std::uint16_t width, distance;
        const char *pixels, *points;
    } cases[] = {
        {15, 0, "1px", "0pt"},   {8, 1, "1px", "0.05pt"},  {7, 15, "0px", "0.75pt"}, {0, 0, "0px", "0pt"},
        {30, 20, "2px", "1pt"},  {0xFFFF, 0xFFFF, "4369px", "3276.75pt"},  // unsigned fields
        {0x8000, 40000, "2185px", "2000pt"},
    };
    for (const Case& c : cases) {
        R r = R::paragraph(u"body");
        r.fields().setFrameFlags(FRAME_SIDES);
        r.fields().setFrameWidth(c.width);
        r.fields().setFrameDistance(c.distance);
        const std::vector<std::string> lines = linesOf(exportRecords({r}));
        ASSERT_EQ(lines.size(), 7u);
        EXPECT_EQ(lines[4], std::string("border-width: ") + c.pixels);
        EXPECT_EQ(lines[5], std::string("padding: ") + c.points);
    }
}

TEST(ExportMapping, ListStyles) {
    struct Case {
        std::uint16_t kind;
        std::uint8_t bullet;
        std::int16_t firstIndent;
        const char *type, *position;  // type null: no list lines
    } cases[] = {
        {LIST_NONE, BULLET_CIRCLE, -1, nullptr, nullptr},
        {LIST_BULLET, BULLET_DISC, 0, "disc", "inside"},
        {LIST_BULLET, BULLET_CIRCLE, -1, "circle", "outside"},
        {LIST_BULLET, BULLET_SQUARE, 1, "square", "inside"},
        {LIST_BULLET, 'x', 0, "disc", "inside"},
        {0, BULLET_SQUARE, 0, nullptr, nullptr},  // a list kind never set is no list
        {0, BULLET_DISC, -360, nullptr, nullptr},
        {8, BULLET_CIRCLE, 0, "circle", "inside"},
        {0xFFFF, 0, 0, "disc", "inside"},
        {LIST_DECIMAL, BULLET_CIRCLE, -20, "decimal", "outside"},
        {LIST_LOWER_ALPHA, BULLET_SQUARE, 0, "lower-alpha", "inside"},
        {LIST_UPPER_ALPHA, 0, 0, "upper-alpha", "inside"},
        {LIST_UPPER_ROMAN, 0, 0, "upper-roman", "inside"},
        {LIST_LOWER_ROMAN, 0, 0, "lower-roman", "inside"},
    };
    for (const Case& c : cases) {
        R r = R::paragraph(u"body");
        r.fields().setListKind(c.kind);
        r.fields().setBulletChar(c.bullet);
        r.fields().setFirstIndent(c.firstIndent);
        const std::vector<std::string> lines = linesOf(exportRecords({r}));
        if (!c.type) {
            EXPECT_EQ(lines.size(), 2u) << "kind " << c.kind;
            continue;
        }
        ASSERT_EQ(lines.size(), 4u) << "kind " << c.kind;
        EXPECT_EQ(lines[1], std::string("list-style-type: ") + c.type) << "kind " << c.kind;
        EXPECT_EQ(lines[2], std::string("list-style-position: ") + c.position) << "kind " << c.kind;
    }
}

TEST(ExportMapping, CharacterStylesWriteOnlyWhatTheirMaskSays) {
    R all = R::character(u"c");
    RecordView f = all.fields();
    all.face("Arial");
    f.setFontHeight(-240);
    f.setFontWeight(700);
    f.setItalic(1);
    f.setUnderline(1);
    f.setStrikeOut(1);
    f.setTextColor(0x0000FF);
    f.setBackColor(0xFF0000);
    f.setParaFlags(0xFFFF);  // paragraph fields never show in a character style
    f.setFrameFlags(FRAME_SIDES);
    f.setListKind(LIST_DECIMAL);

    f.setCharMask(0);
    R masked = all;
    // No declaration, so no rule; the other record still comes out.
    EXPECT_EQ(exportRecords({masked, R::paragraph(u"body")}), cssRule("body", {"text-align: left", "font-style: normal"}));

    f.setCharMask(0xFFFFFFFF);
    EXPECT_EQ(exportRecords({all}),
              cssRule("c", {"font-family: 'Arial'", "font-size: 12pt", "font-weight: bold", "font-style: italic",
                            "text-decoration: underline line-through", "color: #FF0000",
                            "background-color: #0000FF"}));

    struct Case {
        std::uint32_t mask;
        std::vector<std::string> lines;
    } cases[] = {
        {CHAR_FACE, {"font-family: 'Arial'"}},
        {CHAR_SIZE | CHAR_WEIGHT, {"font-size: 12pt", "font-weight: bold"}},
        {CHAR_UNDERLINE, {"text-decoration: underline "}},
        {CHAR_STRIKE, {"text-decoration: line-through"}},
        {CHAR_TEXT_COLOR | CHAR_BACK_COLOR, {"color: #FF0000", "background-color: #0000FF"}},
        {0x40, {}},  // the unused bit
    };
    for (const Case& c : cases) {
        f.setCharMask(c.mask);
        const std::string text = exportRecords({all});
        EXPECT_EQ(linesOf(text), c.lines) << "mask " << c.mask;
        EXPECT_EQ(text.empty(), c.lines.empty()) << "mask " << c.mask;
    }
}

TEST(ExportMapping, FontValues) {
    struct Case {
        std::int16_t height, weight;
        std::uint8_t italic;
        std::vector<std::string> lines;
    } cases[] = {
        {-240, 400, 0, {"font-size: 12pt", "font-weight: normal", "font-style: normal"}},
        {240, 700, 2, {"font-size: -12pt", "font-weight: bold", "font-style: italic"}},
        {-32768, 1, 1, {"font-size: 1638.4pt", "font-weight: normal", "font-style: italic"}},
        {0, 0, 0, {"font-style: normal"}},
    };
    for (const Case& c : cases) {
        R r = R::character(u"c");
        r.fields().setCharMask(CHAR_SIZE | CHAR_WEIGHT | CHAR_ITALIC | CHAR_FACE);
        r.fields().setFontHeight(c.height);
        r.fields().setFontWeight(c.weight);
        r.fields().setItalic(c.italic);
        EXPECT_EQ(linesOf(exportRecords({r})), c.lines) << "height " << c.height;
    }
    // A face name that fills its 32 bytes has no zero byte and is used whole.
    R full = R::character(u"c");
    full.fields().setCharMask(CHAR_FACE);
    full.face("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    EXPECT_EQ(linesOf(exportRecords({full})), std::vector<std::string>{"font-family: 'ABCDEFGHIJKLMNOPQRSTUVWXYZ012345'"});
}

TEST(ExportMapping, Decoration) {
    struct Case {
        std::uint16_t kind;
        std::uint32_t mask;
        std::uint8_t underline, strike;
        const char* value;  // null: no text-decoration
    } cases[] = {
        {STYLE_CHARACTER, CHAR_UNDERLINE, 1, 0, "underline "},
        {STYLE_CHARACTER, CHAR_UNDERLINE | CHAR_STRIKE, 1, 1, "underline line-through"},
        {STYLE_CHARACTER, CHAR_STRIKE, 1, 1, "line-through"},
        {STYLE_CHARACTER, CHAR_UNDERLINE | CHAR_STRIKE, 0, 0, "none"},
        {STYLE_CHARACTER, CHAR_STRIKE, 0, 0, "none"},
        {STYLE_CHARACTER, CHAR_ITALIC, 1, 1, nullptr},
        {STYLE_PARAGRAPH, 0, 0, 0, nullptr},
        // A paragraph style that states no decoration keeps saying so.
        {STYLE_PARAGRAPH, CHAR_UNDERLINE | CHAR_STRIKE, 0, 0, "none"},
        {STYLE_PARAGRAPH, CHAR_UNDERLINE, 0, 0, "none"},
        {STYLE_PARAGRAPH, 0, 1, 0, "underline "},
        {STYLE_PARAGRAPH, 0, 0, 1, "line-through"},
    };
    for (const Case& c : cases) {
        R r = R::character(u"x");
        r.fields().setStyleKind(c.kind);
        r.fields().setCharMask(c.mask);
        r.fields().setUnderline(c.underline);
        r.fields().setStrikeOut(c.strike);
        const std::string text = exportRecords({r});
        const std::size_t at = text.find("text-decoration: ");
        if (!c.value) {
            EXPECT_EQ(at, std::string::npos) << text;
            continue;
        }
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(text.substr(at, text.find(';', at) - at), std::string("text-decoration: ") + c.value);
    }
}

TEST(ExportMapping, UnsetColoursAreLeftOut) {
    struct Case {
        std::uint32_t text, back;
        std::vector<std::string> lines;
    } cases[] = {
        {0x40000000, 0x80000000, {}},
        {0x40000000, 0x50000000, {}},
        {0x00000000, 0x00FFFFFF, {"color: #000000", "background-color: #FFFFFF"}},
        {0xFF123456, 0x40000000, {"color: #563412", "background-color: #000000"}},
    };
    for (const Case& c : cases) {
        R r = R::character(u"c");
        r.fields().setCharMask(CHAR_TEXT_COLOR | CHAR_BACK_COLOR);
        r.fields().setTextColor(c.text);
        r.fields().setBackColor(c.back);
        EXPECT_EQ(linesOf(exportRecords({r})), c.lines);
    }
}

TEST(ExportNames, SpacesBecomeUnderscores) {
    struct Case {
        std::u16string name;
        const char* selector;
    } cases[] = {{u"Heading 1", "Heading_1"}, {u"2 Columns", "2_Columns"}, {u" a  b ", "_a__b_"},
                 {u"Mixed.Case:x", "Mixed.Case:x"}};
    R italic = R::character(u"");
    italic.fields().setCharMask(CHAR_ITALIC);
    for (const Case& c : cases) {
        R r = italic;
        r.rawName(c.name + u'\0');
        EXPECT_EQ(exportRecords({r}), cssRule(c.selector, {"font-style: normal"}));
    }
}

TEST(ExportNames, NonAsciiNamesGoThroughTheAnsiCodePage) {
    const std::u16string name = u"Gr\u00fc\u00dfe \u4e2d";
    char ansi[32] = {};
    const int n = platform::wideToAnsi(name.data(), int(name.size()), ansi, int(sizeof ansi));
    ASSERT_GT(n, 0);
    std::string expected(ansi, std::size_t(n));
    for (char& ch : expected)
        if (ch == ' ') ch = '_';
    R r = R::character(name);
    r.fields().setCharMask(CHAR_ITALIC);
    EXPECT_EQ(exportRecords({r}), cssRule(expected, {"font-style: normal"}));
}

TEST(ExportNames, SelectorCharactersFailTheWholeExport) {
    for (char16_t bad : {u'#', u'{', u'}', u'/', u'@', u'\\'}) {
        const std::u16string name = std::u16string(u"a") + bad + u"b";
        R good = R::paragraph(u"first");
        // Even a record that gives no declaration is checked.
        R quiet = R::character(name);
        EXPECT_EQ(exportCode({good, quiet}), FLT_ERR_STYLENAME) << char(bad);
        R loud = R::paragraph(name);
        EXPECT_EQ(exportCode({good, loud, R::paragraph(u"after")}), FLT_ERR_STYLENAME) << char(bad);
    }
    // Skipped records are never turned into selectors.
    EXPECT_EQ(exportCode({R(0, u"a/b"), R(3, u"#x"), R::paragraph(u"").rawName(u"")}), FLT_OK);
}

// ---- Based-on reduction ---------------------------------------------------

// A paragraph style with every compared field set to something.
R busyParagraph(std::u16string_view name) {
    R r = R::paragraph(name);
    RecordView f = r.fields();
    r.face("Arial");
    f.setCharMask(0x1BF);
    f.setFontHeight(-200);
    f.setFontWeight(700);
    f.setItalic(1);
    f.setUnderline(1);
    f.setStrikeOut(1);
    f.setTextColor(0x112233);
    f.setBackColor(0x445566);
    f.setParaFlags(PF_ALIGN_CENTER | PF_KEEP_TOGETHER);
    f.setLeftIndent(20);
    f.setRightIndent(40);
    f.setFirstIndent(-60);
    f.setSpaceBefore(80);
    f.setSpaceAfter(100);
    f.setLineSpacing(100);
    f.setFrameFlags(FRAME_SIDES);
    f.setFrameWidth(1440);
    f.setFrameDistance(20);
    f.setListKind(LIST_BULLET);
    f.setBulletChar(BULLET_SQUARE);
    return r;
}

const std::string busyText(std::string_view selector) {
    const std::string w = std::to_string(platform::screenPixelsPerInchX());
    return cssRule(selector, {"text-align: center", "page-break-inside: avoid", "margin: 4pt 2pt 5pt 1pt",
                              "text-indent: -3pt", "line-height: 100%", "display: block", "border-color: black", "border-style: solid",
                              ("border-width: " + w + "px").c_str(), "padding: 1pt", "list-style-type: square",
                              "list-style-position: outside", "font-family: 'Arial'", "font-size: 10pt",
                              "font-weight: bold", "font-style: italic", "text-decoration: underline line-through",
                              "color: #332211", "background-color: #665544"});
}

// A paragraph style with every field 0 and no list, as written when it is
// not reduced: the rows a paragraph style always has.
const std::string clearedText(std::string_view selector) {
    return cssRule(selector, {"text-align: left", "margin: 0pt 0pt 0pt 0pt", "text-indent: 0pt", "font-style: normal"});
}

TEST(ExportReduction, EqualFieldsAreCleared) {
    // Record 1 is never a parent that reduces anything, so the parent is 2.
    // A style equal to its parent in everything states nothing, so it gives
    // no rule at all.
    EXPECT_EQ(exportRecords({R::paragraph(u"first"), busyParagraph(u"parent"), busyParagraph(u"child").basedOn(2)}),
              clearedText("first") + busyText("parent"));
}

TEST(ExportReduction, DifferentFieldsStay) {
    R child = busyParagraph(u"child").basedOn(2);
    RecordView f = child.fields();
    f.setLineSpacing(0x8000 | 200);
    f.setFrameFlags(FRAME_TOP);  // the width and distance are equal and cleared
    f.setTextColor(0x112234);
    f.setListKind(0);  // never set: no list
    f.setBulletChar(BULLET_CIRCLE);
    child.face("arial");  // face names compare case-sensitively
    // The frame is written from the child's own width and distance, which
    // the reduction cleared because they equal the parent's.
    const std::string w = std::to_string(platform::screenPixelsPerInchX());
    EXPECT_EQ(exportRecords({R::paragraph(u"first"), busyParagraph(u"parent"), child}),
              clearedText("first") + busyText("parent") +
                  cssRule("child", {"line-height: 10pt", "display: block", "border-color: black", "border-style: solid",
                                    ("border-width: " + w + "px 0px 0px").c_str(), "padding: 1pt 0pt 0pt",
                                    "font-family: 'arial'", "color: #342211"}));
}

TEST(ExportReduction, ListKindClearsToNoListAndBulletToDisc) {
    R parent = R::paragraph(u"parent");
    parent.fields().setListKind(LIST_DECIMAL);
    parent.fields().setBulletChar(BULLET_CIRCLE);
    R sameKind = R::paragraph(u"a").basedOn(2);
    sameKind.fields().setListKind(LIST_DECIMAL);
    R otherKind = R::paragraph(u"b").basedOn(2);
    otherKind.fields().setListKind(LIST_BULLET);
    otherKind.fields().setBulletChar(BULLET_CIRCLE);
    auto listed = [](std::string_view selector, std::string_view type) {
        return cssRule(selector, {"text-align: left", "margin: 0pt 0pt 0pt 0pt", "text-indent: 0pt",
                                  std::string("list-style-type: ").append(type), "list-style-position: inside",
                                  "font-style: normal"});
    };
    // a states nothing; b's kind differs while its bullet and indent are its
    // parent's: its list is written from its own values.
    EXPECT_EQ(exportRecords({R::paragraph(u"x"), parent, sameKind, otherKind}),
              clearedText("x") + listed("parent", "decimal") +
                  cssRule("b", {"list-style-type: circle", "list-style-position: inside"}));
}

TEST(ExportReduction, WhenNothingIsReduced) {
    struct Case {
        const char* what;
        std::int16_t basedOn;
        std::u16string parentName;
    } cases[] = {
        {"no parent", 0, u"parent"},       {"negative", -2, u"parent"},    {"record 1", 1, u"parent"},
        {"past the table", 4, u"parent"},  {"far past", 32767, u"parent"}, {"body parent", 2, u"body"},
        {"BoDy parent", 2, u"BoDy"},
    };
    for (const Case& c : cases) {
        const std::string parentText = exportRecords({busyParagraph(c.parentName)});
        EXPECT_EQ(exportRecords({busyParagraph(u"first"), busyParagraph(c.parentName), busyParagraph(u"child").basedOn(c.basedOn)}),
                  busyText("first") + parentText + busyText("child"))
            << c.what;
    }
    // A parent called "body text" is no body style.
    EXPECT_EQ(exportRecords({busyParagraph(u"first"), busyParagraph(u"body text"), busyParagraph(u"child").basedOn(2)}),
              busyText("first") + busyText("body_text"));
}

TEST(ExportReduction, InheritedTextColourIsUnsetNotBlack) {
    R parent = R::character(u"parent");
    parent.fields().setCharMask(CHAR_TEXT_COLOR);
    parent.fields().setTextColor(0x0000FF);
    R child = R::paragraph(u"child").basedOn(2);
    child.fields().setTextColor(0x0000FF);
    child.fields().setSpaceAfter(20);
    EXPECT_EQ(exportRecords({R::character(u"none"), parent, child}),
              cssRule("parent", {"color: #FF0000"}) + cssRule("child", {"margin: 0pt 0pt 1pt 0pt"}));
}

TEST(ExportReduction, SeesEarlierReductionsAndStoredSkippedParents) {
    auto sized = [](std::u16string_view name, std::int16_t basedOn) {
        R r = R::character(name).basedOn(basedOn);
        r.fields().setCharMask(CHAR_SIZE | CHAR_ITALIC);
        r.fields().setFontHeight(-240);
        r.fields().setItalic(1);
        return r;
    };
    // b is reduced against a; c is then compared with the reduced b and
    // keeps its size; d's parent is skipped (kind 0) and compared as stored.
    R skipped = R(0, u"skipped");
    skipped.fields().setFontHeight(-240);
    EXPECT_EQ(exportRecords({R::paragraph(u"body"), sized(u"a", 0), sized(u"b", 2), sized(u"c", 3), skipped,
                             sized(u"d", 5)}),
              cssRule("body", {"text-align: left", "font-style: normal"}) +
                  cssRule("a", {"font-size: 12pt", "font-style: italic"}) + cssRule("c", {"font-size: 12pt", "font-style: italic"}) +
                  cssRule("d", {"font-style: italic"}));
}

// A parent further down the table is compared as the host stored it; when
// its own turn comes it is reduced, and a child after it sees that.
TEST(ExportReduction, LaterParentIsComparedAsStoredThenReducedInItsTurn) {
    auto sized = [](std::u16string_view name, std::int16_t basedOn) {
        R r = R::character(name).basedOn(basedOn);
        r.fields().setCharMask(CHAR_SIZE | CHAR_ITALIC);
        r.fields().setFontHeight(-240);
        r.fields().setItalic(1);
        return r;
    };
    // early is cleared against the stored later; later is cleared against
    // base; after keeps everything against the reduced later.
    EXPECT_EQ(exportRecords({R::paragraph(u"body"), sized(u"early", 4), sized(u"base", 0), sized(u"later", 3),
                             sized(u"after", 4)}),
              cssRule("body", {"text-align: left", "font-style: normal"}) +
                  cssRule("base", {"font-size: 12pt", "font-style: italic"}) +
                  cssRule("after", {"font-size: 12pt", "font-style: italic"}));
}

TEST(ExportReduction, StyleBasedOnItselfIsClearedCompletely) {
    EXPECT_EQ(exportRecords({R::paragraph(u"first"), busyParagraph(u"self").basedOn(2)}), clearedText("first"));
}

// A reduced style states nothing it shares with its parent, even where
// both are 0, and a declaration made from several fields of which only
// some are shared is written from the style's own values.
TEST(ExportReduction, ReducedStyleStatesOnlyWhatDiffers) {
    const std::string w = std::to_string(platform::screenPixelsPerInchX());
    struct Case {
        const char* what;
        void (*change)(RecordView);
        std::vector<std::string> lines;  // the child's rule; empty: no rule
    } cases[] = {
        {"nothing differs", [](RecordView) {}, {}},
        {"one side of the margin", [](RecordView f) { f.setLeftIndent(60); }, {"margin: 4pt 2pt 5pt 3pt"}},
        {"alignment", [](RecordView f) { f.setParaFlags(PF_ALIGN_RIGHT | PF_KEEP_TOGETHER); },
         {"text-align: right", "page-break-inside: avoid"}},
        {"first-line indent, which the list position also reads",
         [](RecordView f) { f.setFirstIndent(0); }, {"text-indent: 0pt", "list-style-position: inside"}},
        {"frame width only", [](RecordView f) { f.setFrameWidth(2880); },
         {"display: block", "border-width: " + std::to_string(2 * platform::screenPixelsPerInchX()) + "px",
          "padding: 1pt"}},
        {"frame distance only", [](RecordView f) { f.setFrameDistance(40); },
         {"display: block", "border-width: " + w + "px", "padding: 2pt"}},
        {"frame sides", [](RecordView f) { f.setFrameFlags(FRAME_TOP | FRAME_SINGLE); },
         {"display: block", "border-color: black", "border-style: solid", "border-width: " + w + "px 0px 0px",
          "padding: 1pt 0pt 0pt"}},
        {"underline only", [](RecordView f) { f.setUnderline(0); }, {"text-decoration: line-through"}},
        {"italic", [](RecordView f) { f.setItalic(0); }, {"font-style: normal"}},
        {"line spacing", [](RecordView f) { f.setLineSpacing(150); }, {"line-height: 150%"}},
        {"exact line spacing", [](RecordView f) { f.setLineSpacing(0x8000 | 240); }, {"line-height: 12pt"}},
    };
    for (const Case& c : cases) {
        R child = busyParagraph(u"child").basedOn(2);
        c.change(child.fields());
        std::string expected = busyText("parent");
        if (!c.lines.empty()) {
            expected += "child {";
            for (const std::string& line : c.lines) expected += "\r\n\t" + line + ";";
            expected += "\r\n}\r\n";
        }
        EXPECT_EQ(exportRecords({R::character(u"none"), busyParagraph(u"parent"), child}), expected) << c.what;
    }
    // Both 0 is equal too: a cleared centred parent's child with the same
    // left alignment says nothing of it; a child that differs says left.
    R parent = R::paragraph(u"parent");
    R same = R::paragraph(u"same").basedOn(2);
    same.fields().setSpaceAfter(20);
    R centred = R::paragraph(u"centred");
    centred.fields().setParaFlags(PF_ALIGN_CENTER);
    R left = R::paragraph(u"left").basedOn(4);
    EXPECT_EQ(exportRecords({R::character(u"none"), parent, same, centred, left}),
              clearedText("parent") + cssRule("same", {"margin: 0pt 0pt 1pt 0pt"}) +
                  cssRule("centred", {"text-align: center", "margin: 0pt 0pt 0pt 0pt", "text-indent: 0pt",
                                      "font-style: normal"}) +
                  cssRule("left", {"text-align: left"}));
}

// The alignment and the other paragraph flags share one field and are
// compared as one value: a child whose alignment alone equals its parent's
// keeps all its flags, which its own child is then compared with.
TEST(ExportReduction, ParagraphFlagsAreComparedAsOneValue) {
    auto flagged = [](std::u16string_view name, std::int16_t basedOn, std::uint16_t flags) {
        R r = R::paragraph(name).basedOn(basedOn);
        r.fields().setParaFlags(flags);
        return r;
    };
    EXPECT_EQ(exportRecords({R::character(u"none"), flagged(u"parent", 0, PF_ALIGN_CENTER | PF_KEEP_TOGETHER),
                             flagged(u"child", 2, PF_ALIGN_CENTER | PF_KEEP_WITH_NEXT),
                             flagged(u"grandchild", 3, PF_ALIGN_CENTER | PF_KEEP_WITH_NEXT)}),
              cssRule("parent", {"text-align: center", "page-break-inside: avoid", "margin: 0pt 0pt 0pt 0pt",
                                 "text-indent: 0pt", "font-style: normal"}) +
                  cssRule("child", {"text-align: center", "page-break-after: avoid"}));
}

// The largest table the host format allows (styleCount is 16-bit), every
// style based on the one before it: each record's parent is found by
// number at once, and each comparison sees the parent's own reduction.
TEST(ExportReduction, LargestTableChain) {
    DocumentBuilder d;
    const int count = 65535;
    for (int i = 1; i <= count; ++i) {
        R r = R::character(u"s" + std::u16string(1, char16_t(u'a' + i % 26)));
        r.fields().setBasedOn(std::int16_t(i - 1 > 32767 ? 0 : i - 1));
        r.fields().setCharMask(CHAR_SIZE);
        r.fields().setFontHeight(-240);
        d.add(r);
    }
    const ExportOutcome out = exportToMemory(d);
    ASSERT_EQ(out.code, FLT_OK);
    // 1 and 2 are never reduced; from 3 to 32768 each is reduced exactly
    // when its parent kept its size, so every even record keeps it; from
    // 32769 on the based-on number is 0 again.
    std::string expected;
    for (int i = 1; i <= count; ++i) {
        const bool kept = i <= 2 || i > 32768 || i % 2 == 0;
        if (!kept) continue;
        expected += cssRule(std::string("s") + char('a' + i % 26), {"font-size: 12pt"});
    }
    EXPECT_EQ(out.text, expected);
}

}  // namespace
}  // namespace qm::test
