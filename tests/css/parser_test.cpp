// The rule parser on whole texts, its selector and declaration splitting,
// and hostile inputs that must parse without crashing.
#include "css/parser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "css/selectors.h"
#include "dump.h"

namespace qm {
namespace {

struct ParseCase {
    const char* text;      // the CSS text
    std::size_t rules;     // the rules kept
    const char* expected;  // the names and their declarations, one line each
};

void checkAll(const ParseCase* begin, const ParseCase* end) {
    for (const ParseCase* c = begin; c != end; ++c) {
        Stylesheet sheet;
        EXPECT_EQ(parseStyleSheet(c->text, sheet), 0) << c->text;
        EXPECT_EQ(sheet.ruleCount(), c->rules) << c->text;
        EXPECT_EQ(testing::dumpSheet(sheet), c->expected) << c->text;
    }
}

TEST(Parser, EmptyTextFailsAndLeavesTheSheetAlone) {
    Stylesheet sheet;
    EXPECT_EQ(parseStyleSheet("", sheet), -1);
    EXPECT_EQ(parseStyleSheet(nullptr, sheet), -1);
    EXPECT_TRUE(sheet.isEmpty());
    // Text that holds nothing usable is no failure.
    EXPECT_EQ(parseStyleSheet("   ", sheet), 0);
    EXPECT_TRUE(sheet.isEmpty());
}

TEST(Parser, Selectors) {
    const ParseCase cases[] = {
        {"h1 , h2 {color:red}", 1, "[h1] color: red;\n[h2] color: red;\n"},
        {".intro{color:red}", 1, "[.intro] color: red;\n"},
        {"#top{color:red}", 1, "[#top] color: red;\n"},
        {"*.x{color:red}", 1, "[*.x] color: red;\n"},
        {"*{color:red}", 1, "[*] color: red;\n"},
        {"h1#top{color:red}", 1, "[h1#top] color: red;\n"},
        {"a#b.c{color:red}", 1, "[a#b.c] color: red;\n"},
        {"p.a.b{color:red}", 1, "[p.a.b] color: red;\n"},
        // The piece after the comma is one space: too short to normalise.
        {"p, {color:red}", 1, "[p] color: red;\n[ ] color: red;\n"},
        {"p,,q,{color:red}", 1, "[p] color: red;\n[q] color: red;\n"},
        // Only commas: the rule is kept with no selector at all.
        {",,,{color:red}", 1, ""},
        {"div > p, a+b, a ~ b, a   b{color:red}", 1,
         "[div>p] color: red;\n[a+b] color: red;\n[a ~ b] color: red;\n[a b] color: red;\n"},
        // Names are told apart by their bytes; a rule holding one twice
        // counts once for it.
        {"P{color:red} p{color:blue}", 2, "[P] color: red;\n[p] color: blue;\n"},
        {"p, q, p{color:red}", 1, "[p] color: red;\n[q] color: red;\n"},
        // A comma inside parentheses, brackets or quotes ends no selector.
        {"a:not(.b, .c), d{color:red}", 1, "[a:not(.b, .c)] color: red;\n[d] color: red;\n"},
        {"a[title=\"x,y\"],b{color:red}", 1, "[a[title=\"x,y\"]] color: red;\n[b] color: red;\n"},
        {":is(a,(b,c)),d{color:red}", 1, "[:is(a,(b,c))] color: red;\n[d] color: red;\n"},
        // White-space controls separate words; other controls are dropped.
        {"div\np,\ta\t>\tb{color:red}", 1, "[div p] color: red;\n[a>b] color: red;\n"},
        {"di\x01v{color:red}", 1, "[div] color: red;\n"},
    };
    checkAll(std::begin(cases), std::end(cases));
}

TEST(Parser, DeclarationBlocks) {
    const ParseCase cases[] = {
        {"p{color:red;margin-left:1px}", 1, "[p] color: red; margin-left: 1px;\n"},
        {"p{ color : red ; }", 1, "[p] color: red;\n"},
        // Empty blocks are dropped, also those of only white space and
        // comments; a block that only loses its declarations is kept.
        {"p { }", 0, ""},
        {"p{/* c */}", 0, ""},
        {"p{/* c */ }", 0, ""},
        {"p {\n  /* note */\n}", 0, ""},
        {"p{/* c */ ; }", 1, "[p]\n"},
        {"p{foo:bar}", 1, "[p]\n"},
        {"p{color red}", 1, "[p]\n"},
        {"p{font size:12px}", 1, "[p]\n"},
        {"p{_color:red}", 1, "[p] color: red;\n"},
        // "!important" marks the declaration and leaves the value; any
        // other "!" is dropped.
        {"p{font-family:Arial !important}", 1, "[p] font-family: Arial;\n"},
        {"p{color:red!IMPORTANT}", 1, "[p] color: red;\n"},
        {"p{color:red ! important ;margin-left:1px}", 1, "[p] color: red; margin-left: 1px;\n"},
        {"p{font-family:Arial !importantly}", 1, "[p] font-family: Arial importantly;\n"},
        {"p{font-family:a!b}", 1, "[p] font-family: ab;\n"},
        // Bytes 0x80..0xFF and "_" stay in values (not in names).
        {"p{font-family:Caf\xE9 Noir}", 1, "[p] font-family: Caf\xE9 Noir;\n"},
        {"p{font-family:my_font}", 1, "[p] font-family: my_font;\n"},
        {"p{font-family:a:b}", 1, "[p] font-family: ab;\n"},
        // One pair of enclosing quotes goes.
        {"p{font-family:\"Times New Roman\"}", 1, "[p] font-family: Times New Roman;\n"},
        {"p{margin:1px auto}", 1, "[p] margin-top: 1px; margin-bottom: 1px;\n"},
        {"p{margin:0}", 1, "[p] margin-top: 0; margin-bottom: 0; margin-right: 0; margin-left: 0;\n"},
        // A tab or a line feed is white space between two values.
        {"p{margin:0px\tauto}", 1, "[p] margin-top: 0px; margin-bottom: 0px;\n"},
        {"p{margin:\n1px\n2px\n}", 1, "[p] margin-top: 1px; margin-bottom: 1px; margin-right: 2px; margin-left: 2px;\n"},
        {"p{color:red", 1, "[p] color: red;\n"},
    };
    checkAll(std::begin(cases), std::end(cases));
}

TEST(Parser, WholeSheets) {
    const ParseCase cases[] = {
        {"p{color:red}p{color:blue}", 2, "[p] color: red; color: blue;\n"},
        {"@import url(x.css); p{color:red}", 1, "[p] color: red;\n"},
        // An at-rule goes whole, with the rules it nests.
        {"@media print { p {color:red} } h1 {color:blue}", 1, "[h1] color: blue;\n"},
        {"@keyframes k { from { color: red } 50% { color: blue } } p{color:red}", 1, "[p] color: red;\n"},
        {"@font-face{font-family:x} p{color:red}", 1, "[p] color: red;\n"},
        {"<!--\np { font: bold 10pt Arial }\n-->", 1, "[p] font-weight: bold; font-size: 10pt; font-family: Arial;\n"},
        {"p", 0, ""},
        {"p{", 0, ""},
        {"/* only a comment */", 0, ""},
        {"a;p{color:red}", 1, "[p] color: red;\n"},
        {"h1{color:#F00}\n"
         "/* headings */\n"
         "h2, h3 {\n"
         "  border: 1px solid;\n"
         "  list-style: disc inside\n"
         "}",
         2,
         "[h1] color: #F00;\n"
         "[h2] border-top-width: 1px; border-bottom-width: 1px; border-right-width: 1px; "
         "border-left-width: 1px; border-top-style: solid; border-bottom-style: solid; border-right-style: solid; "
         "border-left-style: solid; list-style-type: disc; list-style-position: inside;\n"
         "[h3] border-top-width: 1px; border-bottom-width: 1px; border-right-width: 1px; "
         "border-left-width: 1px; border-top-style: solid; border-bottom-style: solid; border-right-style: solid; "
         "border-left-style: solid; list-style-type: disc; list-style-position: inside;\n"},
    };
    checkAll(std::begin(cases), std::end(cases));
}

TEST(Parser, NormaliseSelectorText) {
    const std::pair<const char*, const char*> cases[] = {
        {" ", " "},
        {"p", "p"},
        {"  ", ""},
        {"  a   b  ", "a b"},
        {"a\t\tb", "a\tb"},
        {"a > b", "a>b"},
        {"a >b", "a>b"},
        {"a> b", "a>b"},
        {"a  >  b", "a>b"},
        {"a + b > c", "a+b>c"},
        {"a + > b", "a+>b"},
        {"a >> b", "a>>b"},
        {"a ~ b", "a ~ b"},
        {" > a", ">a"},
        {"a >", "a>"},
        {"+", "+"},
    };
    for (const auto& [in, out] : cases) {
        std::string text = in;
        normaliseSelectorText(text);
        EXPECT_EQ(text, out) << "'" << in << "'";
    }
}

// A piece of a prelude built into its selector text in one pass is the
// piece with its controls read as the scanner reads them, then normalised.
TEST(Parser, SelectorTextsBuiltInOnePassAreTheNormalisedOnes) {
    auto slow = [](std::string_view piece, std::string& out) {
        out.clear();
        for (char c : piece) {
            const auto b = static_cast<unsigned char>(c);
            if (!isControl(b))
                out.push_back(c);
            else if (isSpace(b))
                out.push_back(' ');
        }
        if (out.empty()) return false;
        normaliseSelectorText(out);
        return true;
    };
    static constexpr char kBytes[] = "ab >+~ \t\n\x01\x7f.";
    std::uint32_t seed = 7;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
    for (int round = 0; round < 3000; ++round) {
        std::string piece;
        const std::size_t size = next() % 9;
        for (std::size_t i = 0; i < size; ++i) piece.push_back(kBytes[next() % (sizeof kBytes - 1)]);
        std::string expected, built;
        const bool any = slow(piece, expected);
        EXPECT_EQ(buildSelectorText(piece, built), any) << "'" << piece << "'";
        if (any) {
            EXPECT_EQ(built, expected) << "'" << piece << "'";
        }
    }
}

// Texts built to trip a reader: unterminated constructs, odd bytes, huge
// selectors and values, and long repetitions. Each must parse completely
// (and, under the sanitizers, without an invalid access or a leak).
TEST(Parser, HostileInputs) {
    auto repeat = [](const std::string& unit, std::size_t times) {
        std::string s;
        s.reserve(unit.size() * times);
        for (std::size_t i = 0; i < times; ++i) s += unit;
        return s;
    };
    std::string allBytes;
    for (int c = 1; c < 256; ++c) allBytes.push_back(static_cast<char>(c));

    const std::string texts[] = {
        "@", "{", "}", ";", "/", "/*", "*/", "<!--", "-->", "<!-", "p{", "p{a", "p{a:", "@{", "@;", "a{b:c;",
        "\x01\x02\x7F", "\xFF\xFE", allBytes, allBytes + allBytes + "{" + allBytes + "}",
        "p{color:red} /* unterminated " + repeat("x", 1000),
        "p{font-family:\"" + repeat("a", 1000),
        repeat("a", 2000000) + "{color:red}",
        repeat("a > ", 200000) + "b{color:red}",
        repeat(",", 1000000) + "{color:red}",
        repeat("a,", 200000) + "{color:red}",
        repeat("@media{", 100000),
        repeat("@import x;", 100000),
        repeat("{", 1000000),
        repeat("(", 1000000),
        repeat("}", 1000000),
        repeat("/*/", 300000),
        "p{" + repeat("margin:1px 2px;", 100000) + "}",
        "p{font:" + repeat("'a \"b ", 100000) + "}",
        "p{border:" + repeat("1px solid red ", 100000) + "}",
        "p{" + repeat(":", 1000000) + "}",
    };
    for (const std::string& text : texts) {
        Stylesheet sheet;
        EXPECT_EQ(parseStyleSheet(text.c_str(), sheet), 0) << text.substr(0, 40);
    }

    // A spot check that the big ones were read, not skipped.
    std::string names;
    for (int i = 0; i < 100000; ++i) names += "a" + std::to_string(i) + ",";
    Stylesheet sheet;
    ASSERT_EQ(parseStyleSheet((names + "{color:red}").c_str(), sheet), 0);
    ASSERT_EQ(sheet.ruleCount(), 1u);
    ASSERT_EQ(sheet.nameCount(), 100000u);
    EXPECT_EQ(sheet.name(99999), "a99999");
    Stylesheet many;
    ASSERT_EQ(parseStyleSheet(("p{" + repeat("margin:1px 2px;", 100000) + "}").c_str(), many), 0);
    ASSERT_EQ(many.ruleCount(), 1u);
    Stylesheet::Declarations declarations;
    many.declarationsFor(0, declarations);
    EXPECT_EQ(declarations.size(), 400000u);
}

}  // namespace
}  // namespace qm
