// The rule parser on whole texts, its selector and declaration splitting,
// and hostile inputs that must parse without crashing.
#include "css/parser.h"

#include <gtest/gtest.h>

#include <string>

#include "css/reader.h"
#include "dump.h"

namespace qm {
namespace {

std::string parse(const std::string& text) {
    Stylesheet sheet;
    EXPECT_EQ(parseStyleSheet(text.c_str(), sheet), 0) << text;
    return testing::dumpSheet(sheet);
}

struct ParseCase {
    const char* text;      // the CSS text
    const char* expected;  // the rules read, one line each
};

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
        {"h1 , h2 {color:red}", "S:h1 S:h2 { color: red; }\n"},
        {".intro{color:red}", "D:|intro { color: red; }\n"},
        {"#top{color:red}", "H:|top { color: red; }\n"},
        {"*.x{color:red}", "D:*|x { color: red; }\n"},
        {"*{color:red}", "W:* { color: red; }\n"},
        {"h1#top{color:red}", "H:h1|top { color: red; }\n"},
        {"a#b.c{color:red}", "D:a#b|c { color: red; }\n"},
        {"p.a.b{color:red}", "D:p|a.b { color: red; }\n"},
        // The piece after the comma is one space: too short to normalise.
        {"p, {color:red}", "S:p S:  { color: red; }\n"},
        {"p,,q,{color:red}", "S:p S:q { color: red; }\n"},
        // Only commas: the rule is kept with no selector at all.
        {",,,{color:red}", "{ color: red; }\n"},
        {"div > p, a+b, a ~ b, a   b{color:red}", "S:div>p S:a+b S:a ~ b S:a b { color: red; }\n"},
        {"P{color:red}", "S:P { color: red; }\n"},
        // A comma inside parentheses, brackets or quotes ends no selector.
        {"a:not(.b, .c), d{color:red}", "D:a:not(|b, .c) S:d { color: red; }\n"},
        {"a[title=\"x,y\"],b{color:red}", "S:a[title=\"x,y\"] S:b { color: red; }\n"},
        {":is(a,(b,c)),d{color:red}", "S::is(a,(b,c)) S:d { color: red; }\n"},
        // White-space controls separate words; other controls are dropped.
        {"div\np,\ta\t>\tb{color:red}", "S:div p S:a>b { color: red; }\n"},
        {"di\x01v{color:red}", "S:div { color: red; }\n"},
    };
    for (const ParseCase& c : cases) EXPECT_EQ(parse(c.text), c.expected) << c.text;
}

TEST(Parser, DeclarationBlocks) {
    const ParseCase cases[] = {
        {"p{color:red;margin-left:1px}", "S:p { color: red; margin-left: 1px; }\n"},
        {"p{ color : red ; }", "S:p { color: red; }\n"},
        // Empty blocks are dropped; a block that only loses its
        // declarations is kept.
        {"p { }", ""},
        {"p{/* c */}", ""},
        {"p{/* c */ }", "S:p { }\n"},
        {"p{foo:bar}", "S:p { }\n"},
        {"p{color red}", "S:p { }\n"},
        {"p{font size:12px}", "S:p { }\n"},
        {"p{_color:red}", "S:p { color: red; }\n"},
        // "!important" marks the declaration and leaves the value; any
        // other "!" is dropped.
        {"p{font-family:Arial !important}", "S:p { font-family: Arial; }\n"},
        {"p{color:red!IMPORTANT}", "S:p { color: red; }\n"},
        {"p{color:red ! important ;margin-left:1px}", "S:p { color: red; margin-left: 1px; }\n"},
        {"p{font-family:Arial !importantly}", "S:p { font-family: Arial importantly; }\n"},
        {"p{font-family:a!b}", "S:p { font-family: ab; }\n"},
        // Bytes 0x80..0xFF and "_" stay in values (not in names).
        {"p{font-family:Caf\xE9 Noir}", "S:p { font-family: Caf\xE9 Noir; }\n"},
        {"p{font-family:my_font}", "S:p { font-family: my_font; }\n"},
        {"p{font-family:a:b}", "S:p { font-family: ab; }\n"},
        {"p{margin:1px auto}", "S:p { margin-top: 1px; margin-bottom: 1px; }\n"},
        {"p{margin:0}", "S:p { }\n"},  // a bare number is no length
        // A tab or a line feed is white space between two values.
        {"p{margin:0px\tauto}", "S:p { margin-top: 0px; margin-bottom: 0px; }\n"},
        {"p{margin:\n1px\n2px\n}", "S:p { margin-top: 1px; margin-bottom: 1px; margin-right: 2px; margin-left: 2px; }\n"},
        {"p{color:red", "S:p { color: red; }\n"},
    };
    for (const ParseCase& c : cases) EXPECT_EQ(parse(c.text), c.expected) << c.text;
}

TEST(Parser, WholeSheets) {
    const ParseCase cases[] = {
        {"p{color:red}p{color:blue}", "S:p { color: red; }\nS:p { color: blue; }\n"},
        {"@import url(x.css); p{color:red}", "S:p { color: red; }\n"},
        // An at-rule goes whole, with the rules it nests.
        {"@media print { p {color:red} } h1 {color:blue}", "S:h1 { color: blue; }\n"},
        {"@keyframes k { from { color: red } 50% { color: blue } } p{color:red}", "S:p { color: red; }\n"},
        {"@font-face{font-family:x} p{color:red}", "S:p { color: red; }\n"},
        {"<!--\np { font: bold 10pt Arial }\n-->",
         "S:p { font-weight: bold; font-size: 10pt; font-family: Arial; }\n"},
        {"p", ""},
        {"p{", ""},
        {"/* only a comment */", ""},
        {"a;p{color:red}", "S:p { color: red; }\n"},
        {"h1{color:#F00}\n"
         "/* headings */\n"
         "h2, h3 {\n"
         "  border: 1px solid;\n"
         "  list-style: disc inside\n"
         "}",
         "S:h1 { color: #F00; }\n"
         "S:h2 S:h3 { border-top-width: 1px; border-bottom-width: 1px; border-right-width: 1px; "
         "border-left-width: 1px; border-top-style: solid; border-bottom-style: solid; border-right-style: solid; "
         "border-left-style: solid; list-style-type: disc; list-style-position: inside; }\n"},
    };
    for (const ParseCase& c : cases) EXPECT_EQ(parse(c.text), c.expected) << c.text;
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

TEST(Parser, ListsAreNullOnlyForEmptyChunks) {
    EXPECT_EQ(readSelectorList(""), nullptr);
    EXPECT_EQ(readDeclarationBlock(""), nullptr);
    auto selectors = readSelectorList(",");
    ASSERT_NE(selectors, nullptr);
    EXPECT_TRUE(selectors->empty());
    auto declarations = readDeclarationBlock("color");
    ASSERT_NE(declarations, nullptr);
    EXPECT_TRUE(declarations->empty());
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
    Stylesheet sheet;
    ASSERT_EQ(parseStyleSheet((repeat("a,", 200000) + "{color:red}").c_str(), sheet), 0);
    ASSERT_EQ(sheet.rules().size(), 1u);
    EXPECT_EQ(sheet.rules()[0]->selectors.size(), 200000u);
    Stylesheet many;
    ASSERT_EQ(parseStyleSheet(("p{" + repeat("margin:1px 2px;", 100000) + "}").c_str(), many), 0);
    ASSERT_EQ(many.rules().size(), 1u);
    EXPECT_EQ(many.rules()[0]->declarations.size(), 400000u);
}

}  // namespace
}  // namespace qm
