// The acceptance table row by row, the value predicates and the gate that
// creates declarations.
#include "css/value_checks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dump.h"

namespace qm {
namespace {

// Feeds literal text to the value gate, the predicates and the word splitter, and compares each
// answer with a fixed expectation. Property names go through propertyIdByName first, because
// isValueAccepted takes an id; the helpers that judge plain text, such as isLength and testColor,
// are called directly. The addLonghand test runs the longest path, from names and values as
// written to the text dumped from a sink. The tests share no state, so they can run in any order.
struct AcceptCase {
    const char* property;  // property name
    const char* value;     // value text as written
    bool accepted;         // whether the gate lets it through
};

// Properties that look alike do not always share a rule: height takes auto and width does not,
// line-height takes a bare 1.5 and letter-spacing does not. A change that merges two such checks
// shows up here as a flipped row.
TEST(ValueChecks, AcceptanceTable) {
    // Keywords are matched in any case, as SCROLL, OUTSET and Medium show. Some rows pin loose
    // matching that callers get as it is: rgbanything passes as a colour, and text-decoration
    // takes "blink whatever".
    const AcceptCase cases[] = {
        {"background-attachment", "fixed", true},
        {"background-attachment", "SCROLL", true},
        {"background-attachment", "local", false},
        {"background-color", "#abc", true},
        {"background-color", "buttonface", true},
        {"background-color", "transparent", false},
        {"background-image", "url(x.png)", false},
        {"background-image", "none", false},
        {"background-position", "top", false},
        {"background-repeat", "no-repeat", false},
        {"border-collapse", "collapse", true},
        {"border-collapse", "separate", true},
        {"border-collapse", "none", false},
        {"border-spacing", "2px", true},
        {"border-spacing", "2", false},
        {"border-top-color", "red", true},
        {"border-left-color", "#12", false},
        {"border-right-style", "groove", true},
        {"border-bottom-style", "OUTSET", true},
        {"border-top-style", "wavy", false},
        {"border-top-width", "thin", true},
        {"border-right-width", "Medium", true},
        {"border-bottom-width", "thick", true},
        {"border-left-width", "1.5pt", true},
        {"border-left-width", "none", false},
        {"bottom", "auto", true},
        {"left", "-3em", true},
        {"right", "3", false},
        {"top", "inherit", false},
        {"caption-side", "top", true},
        {"caption-side", "bottom", true},
        {"caption-side", "left", false},
        {"clear", "both", true},
        {"clear", "none", true},
        {"clear", "auto", false},
        {"clip", "auto", false},
        {"color", "RED", true},
        {"color", "rgb(0,0,0)", true},
        {"color", "rgbanything", true},
        // A translucent colour gives no host colour: it is no colour here
        // either; an opaque one is.
        {"color", "rgba(0,0,0,.5)", false},
        {"background-color", "rgba(255, 255, 255, 0.15)", false},
        {"color", "rgba(13, 110, 253, 1)", true},
        {"color", "rgb(13 110 253)", true},
        {"color", "rgb(13 110 253 / 0.5)", false},
        {"color", "hsl(0 0% 70%)", true},
        {"color", "hsla(0, 0%, 70%, 0.5)", false},
        {"color", "hsl(var(--h), 50%, 50%)", false},
        {"color", "#1234", false},
        {"content", "\"x\"", false},
        {"counter-increment", "x", false},
        {"counter-reset", "x", false},
        {"cursor", "pointer", false},
        {"direction", "rtl", true},
        {"direction", "ltr", true},
        {"direction", "auto", false},
        {"display", "none", true},
        {"display", "run-in", true},
        {"display", "inline-table", true},
        {"display", "table-caption", true},
        {"display", "compact", false},
        {"display", "marker", false},
        {"display", "flex", false},
        {"empty-cells", "hide", true},
        {"empty-cells", "show", true},
        {"empty-cells", "none", false},
        {"float", "left", true},
        {"float", "both", false},
        {"font-family", "anything at all", true},
        {"font-size", "12", true},
        {"font-size", "12pt", true},
        {"font-size", "large", false},
        {"font-size-adjust", "0.5", false},
        {"font-stretch", "condensed", false},
        {"font-style", "oblique", true},
        {"font-style", "bold", false},
        {"font-variant", "small-caps", true},
        {"font-variant", "normal", true},
        {"font-variant", "italic", false},
        {"font-weight", "light", true},
        {"font-weight", "700", true},
        {"font-weight", "950", false},
        {"height", "auto", true},
        {"height", "10%", true},
        {"height", "10", false},
        {"letter-spacing", "normal", true},
        {"letter-spacing", "1px", true},
        {"line-height", "1.5em", true},
        {"line-height", "1.5", true},  // a multiple of the font size
        {"line-height", "2", true},
        {"line-height", ".5", true},
        {"line-height", "-1.5", false},
        {"line-height", "1.5.1", false},
        {"letter-spacing", "1.5", false},
        {"list-style-image", "url(x.png)", false},
        {"list-style-position", "inside", true},
        {"list-style-position", "outside", true},
        {"list-style-position", "left", false},
        {"list-style-type", "none", true},
        {"list-style-type", "decimal-leading-zero", true},
        {"list-style-type", "georgian", true},
        {"list-style-type", "hebrew", false},
        {"list-style-type", "katakana-iroha", false},
        {"margin-top", "1in", true},
        {"margin-left", "auto", false},
        {"marker-offset", "1px", false},
        {"max-height", "1px", true},
        {"min-width", "auto", false},
        {"orphans", "3", true},
        {"widows", "-1", false},
        {"outline-color", "invert", true},
        {"outline-color", "blue", true},
        {"outline-color", "auto", false},
        {"outline-style", "dashed", true},
        {"outline-style", "auto", false},
        {"outline-width", "thin", true},
        {"outline-width", "hidden", false},
        {"overflow", "scroll", true},
        {"overflow", "clip", false},
        {"padding-right", "0.5cm", true},
        {"padding-left", "auto", false},
        {"page", "auto", false},
        {"size", "auto", false},
        {"page-break-after", "always", true},
        {"page-break-before", "avoid", true},
        {"page-break-before", "page", false},
        {"page-break-inside", "avoid", true},
        {"page-break-inside", "always", false},
        {"position", "static", true},
        {"position", "sticky", false},
        {"quotes", "x", true},
        {"quotes", "", false},
        {"table-layout", "fixed", true},
        {"table-layout", "none", false},
        {"text-align", "justify", true},
        {"text-align", "-konq-center", false},
        {"text-decoration", "blink whatever", true},
        {"text-decoration-color", "#fff", true},
        {"text-decoration-color", "invert", false},
        {"text-indent", "-2mm", true},
        {"text-indent", "auto", false},
        {"text-shadow", "none", false},
        {"text-transform", "capitalize", true},
        {"text-transform", "small-caps", false},
        {"unicode-bidi", "bidi-override", true},
        {"unicode-bidi", "isolate", false},
        {"vertical-align", "text-bottom", true},
        {"vertical-align", "1px", false},
        {"visibility", "collapse", true},
        {"visibility", "none", false},
        {"white-space", "nowrap", true},
        {"white-space", "pre-wrap", false},
        {"width", "100px", true},
        {"width", "auto", false},
        {"word-spacing", "normal", true},
        {"word-spacing", "1pc", true},
        {"z-index", "auto", true},
        {"z-index", "10", true},
        {"z-index", "-1", false},
        // Shorthands never pass the gate themselves.
        {"outline", "1px solid red", false},
        {"margin", "1px", false},
        {"border", "solid", false},
        {"font", "12px", false},
    };
    for (const AcceptCase& c : cases) {
        const PropertyId id = propertyIdByName(c.property);
        // A misspelt name must stop the test. It would resolve to PROP_UNKNOWN, which the gate
        // refuses, so a row that expects false would pass without testing its property.
        ASSERT_NE(id, PROP_UNKNOWN) << c.property;
        EXPECT_EQ(isValueAccepted(id, c.value), c.accepted) << c.property << ": " << c.value;
    }
    // The same text is accepted for border-top-color, so the refusal here can only come from the
    // id.
    EXPECT_FALSE(isValueAccepted(PROP_UNKNOWN, "red"));
}

// A bare zero is a length wherever a length is taken; other bare numbers
// are not.
TEST(ValueChecks, BareZeroIsALength) {
    // The properties differ in the keywords they take besides a length: height takes auto,
    // letter-spacing takes normal and outline-width takes thin. The zero rule has to hold for each
    // of them.
    for (const char* property : {"margin-top", "padding-left", "text-indent", "border-top-width", "top", "left",
                                 "width", "height", "min-width", "max-height", "letter-spacing", "word-spacing",
                                 "border-spacing", "outline-width"}) {
        const PropertyId id = propertyIdByName(property);
        // The spelling of the zero does not matter. A minus, a leading point and extra digits are
        // fine as long as the digits are all 0.
        for (const char* zero : {"0", "-0", "0.0", ".0", "00"}) EXPECT_TRUE(isValueAccepted(id, zero)) << property << ": " << zero;
        // "-" and "." hold no digit at all, and 0.0.0 has a second point, so they are refused
        // although no digit in them differs from zero.
        for (const char* other : {"1", "0.5", "-", ".", "0.0.0"}) EXPECT_FALSE(isValueAccepted(id, other)) << property << ": " << other;
    }
}

// inherit, initial, unset and revert are no value of any property, the
// ones that take any text included.
TEST(ValueChecks, CascadeKeywordsAreNoValue) {
    // Ids run from 1 to PROPERTY_COUNT inclusive, so a property added within that range is covered
    // without a new line here.
    for (PropertyId id = 1; id <= PROPERTY_COUNT; ++id)
        for (const char* keyword : {"inherit", "INHERIT", "initial", "unset", "Revert"})
            EXPECT_FALSE(isValueAccepted(id, keyword)) << propertyNameById(id) << ": " << keyword;
    // The keyword has to be the whole value. A prefix match would refuse both of these families,
    // which font-family must take because it accepts free text.
    EXPECT_TRUE(isValueAccepted(PROP_FONT_FAMILY, "inherited"));
    EXPECT_TRUE(isValueAccepted(PROP_FONT_FAMILY, "Inherit Sans"));
    EXPECT_FALSE(isValueAccepted(PropertyId(103), "red"));
    // An id forced by a cast may name no property, and the gate still has to answer false for it.
    EXPECT_FALSE(isValueAccepted(PropertyId(-1), "red"));
}

// The cases describe a loose reading: at most one minus, a run of digits and points, then a unit
// matched as a prefix. So "-px" and "..5.pt" count as lengths without a proper number, and 12pxx
// passes because what follows the unit is ignored. Only a zero may go without a unit.
TEST(ValueChecks, IsLength) {
    // Units are matched in lower case only, so 12PX and 1REM fail, unlike keywords, which the gate
    // takes in any case. "px" alone fails because a minus, digit or point has to come before the
    // unit.
    const std::pair<const char*, bool> cases[] = {
        {"12px", true},  {"1.5em", true}, {"12%", true},   {"0cm", true},   {"3in", true},
        {"2mm", true},   {"10pt", true},  {"1pc", true},   {"-px", true},   {"..5.pt", true},
        {"12pxx", true}, {"12%x", true},  {"-3%", true},   {"12PX", false}, {"12 px", false},
        {"12", false},   {"-", false},    {".", false},    {"", false},     {"px", false},
        {"0", true},     {"-0", true},    {"0.00", true},  {".0", true},    {"0.5", false},
        {"0.0.0", false}, {"10", false},  {"0/0", false},
        {"1ex", false},  {"12e", false},  {"--1px", false}, {"+1px", false},
        {"1rem", true},  {"-.5rem", true}, {"1re", false}, {"1rex", false}, {"1remx", true}, {"1REM", false},
    };
    // In "0/0" the slash lies between "." and "0" in ASCII, so a check written as one range from
    // "." to "9" would let it through.
    for (const auto& [text, expected] : cases) EXPECT_EQ(isLength(text), expected) << text;
}

TEST(ValueChecks, IsDigits) {
    EXPECT_TRUE(isDigits("0123456789"));
    // Empty text holds no character that could fail, so the answer is true. A caller that needs a
    // number has to rule out the empty value itself.
    EXPECT_TRUE(isDigits(""));
    // A sign is no digit, which agrees with the table refusing -1 for widows and z-index.
    EXPECT_FALSE(isDigits("-1"));
    EXPECT_FALSE(isDigits("1.5"));
    EXPECT_FALSE(isDigits("12px"));
}

// testColor hands back no new text. It gives a verdict, the number of characters to keep and
// whether the kept part is to be lower-cased, and the caller does the rewriting.
TEST(ValueChecks, TestColorJudgesAndSaysHowToWriteTheWord) {
    struct Case {
        const char* text;       // the word
        bool expected;          // whether it is a colour
        // The rewriting applies to refused words as well: RGB(1,2,3) is no colour, yet it is to be
        // kept as rgb(1,2,3), and two blanks become the empty text.
        const char* rewritten;  // the word as the result says to keep it
    };
    // Words that start with rgb or # stay as written apart from trailing blanks, while words
    // judged as names are lower-cased. "rgb(1, " has seven characters and a kept length of 6.
    // After #, three or six hex digits pass and four do not.
    const Case cases[] = {
        {"rgb", true, "rgb"},
        {"rgb(1, ", true, "rgb(1,"},
        {"rgba(1,2,3,4)", true, "rgba(1,2,3,4)"},  // an alpha of 1 or more is opaque
        {"rgba(1,2,3,.4)", false, "rgba(1,2,3,.4)"},
        {"#abc", true, "#abc"},
        {"#ABCDEF", true, "#ABCDEF"},  // hex digits keep their case
        {"#abcd", false, "#abcd"},
        {"#ggg", false, "#ggg"},
        {"#abcdeg", false, "#abcdeg"},
        {"RED", true, "red"},
        {"red  ", true, "red"},
        {"Navy\t", true, "navy"},
        {"buttonface", true, "buttonface"},
        {"lightgoldenrodyellow", true, "lightgoldenrodyellow"},
        {"LightGoldenrodYellowX", false, "lightgoldenrodyellowx"},  // longer than any name
        {"transparent", false, "transparent"},
        {"ab", false, "ab"},
        {"  ", false, ""},
        // "RGB" is no "rgb" prefix, and after lower-casing it is no name.
        {"RGB(1,2,3)", false, "rgb(1,2,3)"},
    };
    for (const Case& c : cases) {
        const ColorTest test = testColor(c.text);
        EXPECT_EQ(test.color, c.expected) << c.text;
        // Applies the result as a caller would, cutting first and folding after. The length counts
        // from the start of the word, so only its tail can be dropped: "Navy" with a tab gives
        // length 4 and then navy.
        std::string kept(c.text, test.length);
        if (test.lowered)
            for (char& ch : kept) ch = lowerAscii(ch);
        EXPECT_EQ(kept, c.rewritten) << c.text;
    }
}

TEST(ValueChecks, BorderKeywords) {
    for (const char* style : {"none", "hidden", "dotted", "dashed", "solid", "double", "groove", "ridge", "inset",
                              "outset", "SOLID"})
        EXPECT_TRUE(isBorderStyle(style)) << style;
    // isBorderStyle does not trim, so "solid" with a blank after it is refused and callers have to
    // pass a bare word. The width keyword thin is no style either.
    for (const char* other : {"thin", "auto", "", "solid "}) EXPECT_FALSE(isBorderStyle(other)) << other;

    EXPECT_EQ(borderWidthPx("thin"), 2);
    EXPECT_EQ(borderWidthPx("MEDIUM"), 4);
    EXPECT_EQ(borderWidthPx("Thick"), 6);
    // 0 means "not a width keyword", not a width of zero. 1px is a good border width and still
    // gives 0, so a caller has to test for a length separately.
    EXPECT_EQ(borderWidthPx("1px"), 0);
    EXPECT_EQ(borderWidthPx(""), 0);
}

TEST(ValueChecks, ForEachWord) {
    using Words = std::vector<std::string>;
    const auto words = [](std::string_view text) {
        Words out;
        // Each view is copied into a string inside the callback, so the result does not depend on
        // how long the view stays valid.
        forEachWord(text, [&out](std::string_view word) { out.emplace_back(word); });
        return out;
    };
    // A run of blanks separates only once, and a blank at the end adds no empty word.
    EXPECT_EQ(words("1px  2px "), (Words{"1px", "2px"}));
    EXPECT_EQ(words("'a b c'"), (Words{"a", "b", "c"}));
    // Blanks inside parentheses do not split, which keeps a colour function in one piece when a
    // shorthand is taken apart.
    EXPECT_EQ(words("rgb(1, 2, 3) x"), (Words{"rgb(1, 2, 3)", "x"}));
    // The nesting depth decides: "a(" makes it 1, "(c" 2, "c)" 1 and "d)" 0, so the next blank
    // splits. The unmatched ")" after e must not push the depth below zero, or "e) f" would stay
    // together.
    EXPECT_EQ(words("a(b (c) d) e) f"), (Words{"a(b (c) d)", "e)", "f"}));
    EXPECT_EQ(words("one"), (Words{"one"}));
    // Empty text still gives one call with an empty word, so a callback cannot count on a
    // non-empty view.
    EXPECT_EQ(words(""), (Words{""}));
    // Blanks at the front are not skipped: the empty text before the first blank counts as a word.
    EXPECT_EQ(words(" a"), (Words{"", "a"}));
    // Quotes are removed only around the whole value.
    EXPECT_EQ(words("'a' b"), (Words{"'a'", "b"}));
}

// The box shorthands judge a word once for all four sides, which holds only
// while the sides of each family share their row of the acceptance table.
TEST(ValueChecks, TheFourSidesOfABoxFamilyAcceptAlike) {
    // The first column is the reference; the other three sides are compared with it.
    const PropertyId families[][4] = {
        {PROP_MARGIN_TOP, PROP_MARGIN_RIGHT, PROP_MARGIN_BOTTOM, PROP_MARGIN_LEFT},
        {PROP_PADDING_TOP, PROP_PADDING_RIGHT, PROP_PADDING_BOTTOM, PROP_PADDING_LEFT},
        {PROP_BORDER_TOP_WIDTH, PROP_BORDER_RIGHT_WIDTH, PROP_BORDER_BOTTOM_WIDTH, PROP_BORDER_LEFT_WIDTH},
        {PROP_BORDER_TOP_STYLE, PROP_BORDER_RIGHT_STYLE, PROP_BORDER_BOTTOM_STYLE, PROP_BORDER_LEFT_STYLE},
        {PROP_BORDER_TOP_COLOR, PROP_BORDER_RIGHT_COLOR, PROP_BORDER_BOTTOM_COLOR, PROP_BORDER_LEFT_COLOR},
    };
    // Agreement is tested, not the verdict. The whole list runs over each family, so "solid",
    // which suits only the border styles, also shows that the four margins treat it alike.
    const char* values[] = {"1px", "-2.5EM", "auto", "0", "thin", "Medium", "solid", "NONE", "red", "#fff",
                            "rgb(1,2,3)", "RGB(", "transparent", "", "'1pt'", "1pt ", "inherit"};
    // Five families, 17 values and three sides against the first make 255 comparisons.
    for (const auto& family : families)
        for (const char* value : values)
            for (int side = 1; side < 4; ++side)
                EXPECT_EQ(isValueAccepted(family[side], value), isValueAccepted(family[0], value))
                    << propertyNameById(family[side]) << ": " << value;
}

TEST(ValueChecks, AddLonghandStoresTheTrimmedValueAsWritten) {
    // dumpSunk lends the lambda a sink and returns what was added as text, one declaration to a
    // line.
    const std::string added = testing::dumpSunk([](LonghandSink& list) {
        // The name is stored in lower case, while the value loses only its trailing blanks. RED
        // stays in capitals although testColor would have it lowered.
        addLonghand(list, "COLOR", "RED  ");
        // The quotes enclose the whole value and are dropped before it is stored.
        addLonghand(list, "Font-Family", "\"Times New Roman\"");
        addLonghand(list, "display", "Block");
        addLonghand(list, "width", "auto");        // rejected
        addLonghand(list, "colour", "red");        // unknown property
        addLonghand(list, "margin", "1px");        // a shorthand is no longhand
    });
    // Comparing the whole dump also shows that the three refused calls leave nothing behind and
    // that the accepted ones appear in call order.
    EXPECT_EQ(added,
              "color: RED\n"
              "font-family: Times New Roman\n"
              "display: Block\n");
}

// The lower-case form folds A..Z and nothing else (not "@", "[", nor a
// byte whose low seven bits are a capital), at every length and position,
// kept inline or on the heap; text without capitals is itself.
TEST(LowerCopy, FoldsOnlyCapitals) {
    // Setting the 0x20 bit one character too far would turn "@" into "`" and "[" into "{", so a
    // wrong end of the range is caught.
    static constexpr char kBytes[] = "AZ@[`{az09 -\xC1\xDA\x80";
    // The fixed seed gives the same texts in each run, so a failure can be repeated.
    std::uint32_t seed = 99;
    // A linear congruential generator that wraps at 32 bits. Its low bits repeat after short
    // periods, so only the upper 16 are handed out.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        // Sizes run from 0 to 79, the empty text included.
        const std::size_t size = next() % 80;
        // sizeof counts the terminating zero, and the -1 keeps it out of the choice.
        for (std::size_t i = 0; i < size; ++i) text.push_back(kBytes[next() % (sizeof kBytes - 1)]);
        std::string expected = text;
        for (char& c : expected)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // The copy must not outlive text, since its view may point straight into it.
        const LowerCopy copy(text);
        EXPECT_EQ(copy.view(), expected) << text;
        // The two are equal exactly when the text has no capital. The view must then have the same
        // address, which equal contents alone would not show.
        if (expected == text) {
            EXPECT_EQ(copy.view().data(), text.data()) << text;
        }
    }
}

}  // namespace
}  // namespace qm
