// The import's flat style sheet against the object model: the same text read
// into a Stylesheet and into a FlatSheet must give the same rules, the same
// names in the same order and the same resolved values for every name, on
// texts that take every way through the reader (chunks in place and copied,
// pieces remembered, repeated, too long or too many to remember).
#include "model/flat_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "css/parser.h"

namespace qm {
namespace {

using Values = std::vector<std::pair<PropertyId, std::string>>;

Values valuesOf(const StyleValues& values) {
    Values out;
    values.forEach([&](PropertyId id, std::string_view text) { out.emplace_back(id, std::string(text)); });
    return out;
}

// The distinct selector texts of the rules, in the order they first appear.
std::vector<std::string> namesOf(const Stylesheet& sheet) {
    std::vector<std::string> names;
    for (const auto& rule : sheet.rules())
        for (const auto& selector : rule->selectors) {
            bool seen = false;
            for (const std::string& n : names) seen = seen || n == selector->text();
            if (!seen) names.push_back(selector->text());
        }
    return names;
}

void expectSameSheets(const std::string& text) {
    Stylesheet objects;
    FlatSheet flat;
    ASSERT_EQ(parseStyleSheet(text.c_str(), objects), parseStyleSheet(text.c_str(), flat)) << text;
    // Read as the import reads it, with what only the reading needed gone.
    flat.finishReading();
    EXPECT_EQ(flat.isEmpty(), objects.isEmpty()) << text;
    EXPECT_EQ(flat.ruleCount(), objects.rules().size()) << text;
    const std::vector<std::string> names = namesOf(objects);
    ASSERT_EQ(flat.nameCount(), names.size()) << text;
    StyleValues values;
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(flat.name(i), names[i]) << text;
        EXPECT_EQ(flat.name(i).data()[flat.name(i).size()], '\0');
        flat.resolve(i, values);
        EXPECT_EQ(valuesOf(values), objects.resolve(names[i])->values()) << text << "\nname " << names[i];
        std::vector<std::pair<PropertyId, std::string_view>> ordered;
        flat.declarationsFor(i, ordered);
        const auto expected = objects.declarationsFor(names[i]);
        ASSERT_EQ(ordered.size(), expected.size()) << text;
        for (std::size_t k = 0; k < ordered.size(); ++k) {
            EXPECT_EQ(ordered[k].first, expected[k]->propertyId());
            EXPECT_EQ(ordered[k].second, expected[k]->value());
        }
    }
}

TEST(FlatSheet, AgreesWithTheStylesheetOnEveryName) {
    const char* texts[] = {
        "p { color: red }",
        "h1, h2 , h1 {color:red; margin: 1pt 2pt} h2 { color: blue; margin-left: 3pt }",
        // Blocks with comments and delimiters are copied; others stay in place
        // with their line feeds and tabs.
        "p {\n\tcolor: red;\n\tfont: bold 12px/1.5 'Times New Roman', serif;\n}\n"
        "p { /* c */ color: blue; border: 1px solid #ABC }\nq{a:b}",
        "<!-- p { color: red } -->\nq { margin: 0 auto }",
        "div\np { color:\tred } div p { color : green ; }",
        // At-rules, stray semicolons, empty and comment-only blocks, a lone
        // comma prelude, a prelude without a block.
        "@media print { p { color: red } } h1 { color: blue }",
        "@import url(x.css);} p { color: red } ; q { color: blue }",
        "p {} q { } r {/* x */} s{/* x */ } ,,, { color: red } t",
        "p { color: red",
        // Quotes, capitals, shorthands, the same piece at other offsets.
        "P { COLOR: RED; Font-Family: \"Arial\" } p { list-style: inside square } a{color:red} b {color:red}",
        "x { border-top: thick double Red; padding: 1px 2px 3px 4px; background: url(a.png) Navy }",
        "x { text-decoration: underline line-through none; font-weight: 700 } y { text-decoration: blink }",
        // Bytes outside ASCII and control characters in selectors.
        "s\xe9l { color: red } s\x01l { color: blue } \x7f { color: green }",
    };
    for (const char* text : texts) expectSameSheets(text);
}

TEST(FlatSheet, AgreesOnManyRepeatedAndManyDistinctPieces) {
    // Pieces that repeat (remembered and given again), pieces longer than
    // what is remembered, and more distinct pieces than are remembered.
    std::string text;
    const std::string longFamily = "font-family: '" + std::string(300, 'f') + "'";
    for (int i = 0; i < 6000; ++i) {
        text += "r" + std::to_string(i % 700) + ", s { ";
        text += "margin: " + std::to_string(i) + "pt " + std::to_string(i % 7) + "px; ";
        text += "color: red; padding: 1pt;\n  border: 1px solid #000; ";
        if (i % 50 == 0) text += longFamily + "; ";
        text += i % 2 ? "}\n" : "font-size: 12pt }\n";
    }
    expectSameSheets(text);
}

TEST(FlatSheet, RememberedPiecesOutliveADroppedRule) {
    FlatSheet sheet;
    sheet.addSelector("p");
    sheet.beginPiece();
    sheet.add(PROP_COLOR, "\"red\"");
    sheet.add(PROP_MARGIN_TOP, "1pt");
    sheet.endPiece("color: red", 0, 7);
    sheet.dropRule();
    EXPECT_TRUE(sheet.isEmpty());
    EXPECT_EQ(sheet.nameCount(), 0u);

    sheet.addSelector("q");
    EXPECT_FALSE(sheet.repeatPiece("color: red", 1, 7));  // another tag is another piece
    EXPECT_TRUE(sheet.repeatPiece("color: red", 0, 7));
    sheet.add(PROP_COLOR, "blue");  // a declaration outside any piece comes after it
    sheet.endRule();
    ASSERT_EQ(sheet.nameCount(), 1u);
    StyleValues values;
    sheet.resolve(0, values);
    EXPECT_EQ(valuesOf(values), (Values{{PROP_COLOR, "blue"}, {PROP_MARGIN_TOP, "1pt"}}));
    std::vector<std::pair<PropertyId, std::string_view>> ordered;
    sheet.declarationsFor(0, ordered);
    const std::vector<std::pair<PropertyId, std::string_view>> expected = {
        {PROP_COLOR, "red"}, {PROP_MARGIN_TOP, "1pt"}, {PROP_COLOR, "blue"}};
    EXPECT_EQ(ordered, expected);
}

TEST(FlatSheet, StyleValuesKnowTheirEmptyTexts) {
    StyleValues values;
    values.set(PROP_QUOTES, "");
    values.set(PROP_COLOR, "red");
    static constexpr PropertyId quotes[] = {PROP_QUOTES};
    static constexpr PropertyId both[] = {PROP_QUOTES, PROP_COLOR};
    EXPECT_TRUE(values.hasAny(PropertyMask(quotes)));
    EXPECT_FALSE(values.hasAnyText(PropertyMask(quotes)));
    EXPECT_TRUE(values.hasAnyText(PropertyMask(both)));
    values.set(PROP_COLOR, "");
    EXPECT_FALSE(values.hasAnyText(PropertyMask(both)));
    values.clear();
    EXPECT_TRUE(values.empty());
    EXPECT_FALSE(values.hasAny(PropertyMask(both)));
}

}  // namespace
}  // namespace qm
