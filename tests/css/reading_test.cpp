// The reading of whole texts into a Stylesheet against a plain reference
// reader written here: both must give the same rules, the same names in the
// same order and the same resolved and ordered values for every name, on
// texts that take every way through the reader (chunks in place and copied,
// selectors viewed and built, pieces remembered, repeated, too long or too
// many to remember).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "css/parser.h"
#include "css/piece_memo.h"
#include "css/selectors.h"
#include "css/scanner.h"
#include "css/shorthand.h"
#include "model/stylesheet.h"

namespace qm {
namespace {

using Values = std::vector<std::pair<PropertyId, std::string>>;

Values valuesOf(const StyleValues& values) {
    Values out;
    values.forEach([&](PropertyId id, std::string_view text) { out.emplace_back(id, std::string(text)); });
    return out;
}

// The reference: the same text read the slow way, every chunk copied by the
// scanner, every selector built and normalised, every block read byte by
// byte by its grammar, no piece remembered, and rules kept as lists.
struct ReferenceRule {
    std::vector<std::string> selectors;
    Values declarations;
};

class Recorder final : public DeclarationSink {
public:
    explicit Recorder(Values& out) : out_(out) {}
    void add(PropertyId id, std::string_view value) override { out_.emplace_back(id, strippedQuotes(value)); }

private:
    Values& out_;
};

std::vector<std::string> referenceSelectors(const std::string& chunk) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = std::min(chunk.find(',', start), chunk.size());
        std::string piece = chunk.substr(start, comma - start);
        if (!piece.empty()) {
            normaliseSelectorText(piece);
            out.push_back(piece);
        }
        if (comma == chunk.size()) return out;
        start = comma + 1;
    }
}

Values referenceDeclarations(const std::string& chunk) {
    Values out;
    Recorder recorder(out);
    LonghandSink sink(recorder);
    std::string name, value;
    bool inValue = false;
    auto finish = [&] {
        if (!name.empty() && !value.empty()) dispatchDeclaration(sink, name, value);
        name.clear();
        value.clear();
        inValue = false;
    };
    for (char c : chunk) {
        const auto b = static_cast<unsigned char>(c);
        if (c == ';') {
            finish();
        } else if (c == ':') {
            inValue = true;
        } else if (!inValue) {
            if (isAlnum(b) || c == '-' || c == '*') name += c;
        } else if (isAlnum(b) || std::string_view("#.-(),%/\"'").find(c) != std::string_view::npos) {
            value += c;
        } else if (isSpace(b) && !value.empty()) {
            value += ' ';
        }
    }
    finish();
    return out;
}

std::vector<ReferenceRule> referenceRules(const std::string& text) {
    std::vector<ReferenceRule> rules;
    Scanner scanner;
    if (!scanner.loadText(text.c_str())) return rules;
    std::vector<std::string> selectors;
    bool pending = false;
    while (!scanner.atEnd()) {
        scanner.scanChunk();
        if (scanner.scanState == SCAN_RULE_BLOCK) {
            pending = !scanner.chunkBuffer.empty();
            if (pending) selectors = referenceSelectors(scanner.chunkBuffer);
        } else if (scanner.scanState == SCAN_BLOCK_DONE) {
            if (pending && scanner.chunkHasNonBlank())
                rules.push_back({selectors, referenceDeclarations(scanner.chunkBuffer)});
            pending = false;
            scanner.scanState = SCAN_PRELUDE;
        }
    }
    return rules;
}

bool holds(const ReferenceRule& rule, const std::string& name) {
    for (const std::string& s : rule.selectors)
        if (s == name) return true;
    return false;
}

void expectSameSheets(const std::string& text) {
    const std::vector<ReferenceRule> rules = referenceRules(text);
    Stylesheet sheet;
    ASSERT_EQ(parseStyleSheet(text.c_str(), sheet), 0) << text;
    // Read as the import reads it, with what only the reading needed gone.
    sheet.finishReading();
    EXPECT_EQ(sheet.ruleCount(), rules.size()) << text;
    std::vector<std::string> names;
    for (const ReferenceRule& rule : rules)
        for (const std::string& s : rule.selectors)
            if (std::find(names.begin(), names.end(), s) == names.end()) names.push_back(s);
    ASSERT_EQ(sheet.nameCount(), names.size()) << text;
    StyleValues values;
    Stylesheet::Declarations ordered;
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(sheet.name(i), names[i]) << text;
        EXPECT_EQ(sheet.name(i).data()[sheet.name(i).size()], '\0');
        std::map<PropertyId, std::string> merged;
        Values all;
        for (const ReferenceRule& rule : rules) {
            if (!holds(rule, names[i])) continue;
            for (const auto& [id, value] : rule.declarations) merged[id] = value;
            all.insert(all.end(), rule.declarations.begin(), rule.declarations.end());
        }
        sheet.resolve(i, values);
        EXPECT_EQ(valuesOf(values), Values(merged.begin(), merged.end())) << text << "\nname " << names[i];
        sheet.declarationsFor(i, ordered);
        EXPECT_EQ(Values(ordered.begin(), ordered.end()), all) << text << "\nname " << names[i];
    }
}

TEST(SheetReading, AgreesWithTheReferenceOnEveryName) {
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

TEST(SheetReading, AgreesOnManyRepeatedAndManyDistinctPieces) {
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

TEST(SheetReading, PiecesOutliveADroppedRule) {
    Stylesheet sheet;
    sheet.addSelector("p");
    sheet.beginPiece();
    sheet.add(PROP_COLOR, "\"red\"");
    sheet.add(PROP_MARGIN_TOP, "1pt");
    const std::uint32_t piece = sheet.endPiece();
    sheet.beginPiece();
    EXPECT_EQ(sheet.endPiece(), Stylesheet::EMPTY_PIECE);
    sheet.dropRule();
    EXPECT_TRUE(sheet.isEmpty());
    EXPECT_EQ(sheet.nameCount(), 0u);

    sheet.addSelector("q");
    sheet.addPieceRef(Stylesheet::EMPTY_PIECE);  // adds nothing
    sheet.addPieceRef(piece);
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

TEST(PieceMemo, KnowsAPieceByItsTextAndTag) {
    PieceMemo memo;
    std::uint32_t piece = 0;
    EXPECT_FALSE(memo.find("color: red", 0, 7, piece));
    memo.remember("color: red", 0, 7, 3);
    memo.remember("color: red", 0, 7, 5);  // the first one stays
    memo.remember("margin: 0", 1, 7, Stylesheet::EMPTY_PIECE);
    EXPECT_FALSE(memo.find("color: red", 1, 7, piece));   // another tag is another piece
    EXPECT_FALSE(memo.find("color: blue", 0, 7, piece));  // the same hash, another text
    ASSERT_TRUE(memo.find("color: red", 0, 7, piece));
    EXPECT_EQ(piece, 3u);
    ASSERT_TRUE(memo.find("margin: 0", 1, 7, piece));  // an empty piece is remembered too
    EXPECT_EQ(piece, Stylesheet::EMPTY_PIECE);
    const std::string longPiece = "font-family: " + std::string(200, 'f');
    memo.remember(longPiece, 0, 9, 4);
    EXPECT_FALSE(memo.find(longPiece, 0, 9, piece));
}

}  // namespace
}  // namespace qm
