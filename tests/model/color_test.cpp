// Colour parsing and the colour-name table.
#include "model/color.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>


namespace qm {
namespace {

struct ColorCase {
    const char* text;   // colour text
    ColorRef expected;  // what parseColor gives
};

TEST(Color, ParseColor) {
    const ColorCase cases[] = {
        {"#ff0000", 0x000000FF},
        {"#F00", 0x000000FF},
        {"#f00", 0x000000FF},
        {"red", 0x000000FF},
        {"Red", 0x000000FF},
        {"RED", 0x000000FF},
        {"red \t", 0x000000FF},
        {"#0000ff", 0x00FF0000},
        {"#1e90ff", 0x00FF901E},
        {"#1E90FF", 0x00FF901E},
        {"#abc", 0x00CCBBAA},
        {"#12345", NO_COLOR},
        {"#1234567", NO_COLOR},
        {"#ff000 ", NO_COLOR},  // length 6 once trimmed
        {"#", NO_COLOR},
        {"", NO_COLOR},
        {"   ", NO_COLOR},
        // The hex digits are read up to the first character that cannot
        // continue the number.
        {"#zzzzzz", 0x00000000},
        {"#12345z", 0x00452301},
        {" red", NO_COLOR},
        {"mediumpurple", 0x00D87093},
        {"palevioletred", 0x009370D8},
        {"grey", 0x00808080},
        {"gray", 0x00808080},
        {"lightgoldenrodyellow", 0x00D2FAFA},
        {"transparent", NO_COLOR},
        {"rgb(255,0,0)", 0x000000FF},
        {"RGB( 255 , 0 , 0 )", 0x000000FF},
        {"rgb(100%,0%,0%)", 0x000000FF},
        {"rgb(50%,50%,50%)", 0x00808080},
        {"rgb(12.5%,0%,0%)", 0x00000020},
        {"rgb(300,0,0)", 0x000000FF},
        {"rgb(100%,50,0)", 0x000080FF},      // scaled as a percentage, like the first
        {"rgb(100%,12.5,0)", 0x000020FF},    // the same, with a fraction
        {"rgb(255,50%,0)", NO_COLOR},
        // A fraction without "%" is a number, to the nearest integer, halves up.
        {"rgb(19.78, 104.06, 159.96)", 0x00A06814},
        {"rgb(12.5,0,0)", 0x0000000D},
        {"rgb(12.4999,0,0)", 0x0000000C},
        {"rgb(255,0.5,0)", 0x000001FF},
        {"rgb(0.49,254.5,255.9)", 0x00FFFF00},
        {"rgb(1.5,2,3.0)", 0x00030202},
        {"rgb(1,2,3", NO_COLOR},
        {"rgb(1,2,3x", 0x00030201},          // nothing after the third number is looked at
        {"rgb(10%,20%,30%", 0x004D331A},
        {"rgb(-1,0,0)", NO_COLOR},
        {"rgb (0,0,0)", NO_COLOR},
        {"rgb(0,0)", NO_COLOR},
        {"rgb(0;0;0)", NO_COLOR},
        {"rgb(", NO_COLOR},
        {"rgb(1.", NO_COLOR},
        {"rgb(1.%,0,0)", NO_COLOR},
        // Numbers too long for 32 bits clamp like any other large number.
        {"rgb(4294967296,0,0)", 0x000000FF},
        {"rgb(99999999999999999999999%,0,0)", 0x000000FF},
    };
    for (const ColorCase& c : cases) EXPECT_EQ(parseColor(c.text), c.expected) << "'" << c.text << "'";
    EXPECT_EQ(parseColor(static_cast<const char*>(nullptr)), NO_COLOR);
}

// The functional forms beyond rgb(r,g,b): an alpha of 1 or more is the
// opaque colour, a lower one no colour; hsl() rounds each channel as the
// exact value would.
TEST(Color, FunctionalForms) {
    const ColorCase cases[] = {
        {"rgb(13 110 253)", 0x00FD6E0D},
        {"rgb(13 110 253 / 1)", 0x00FD6E0D},
        {"rgb(13 110 253 / 100%)", 0x00FD6E0D},
        {"rgb(13 110 253 / 50%)", NO_COLOR},
        {"rgb(13 110 253) x", NO_COLOR},
        {"rgb(13 110)", NO_COLOR},
        {"rgba(13, 110, 253, 1)", 0x00FD6E0D},
        {"RGBA(13,110,253,2)", 0x00FD6E0D},
        {"rgba(13, 110, 253, 0.99)", NO_COLOR},
        {"rgba(0,0,255,.5)", NO_COLOR},
        {"rgba(100% 0% 0%)", 0x000000FF},
        {"rgba(12.5 0 0 / 1.0)", 0x0000000D},
        {"hsl(0 0% 70%)", 0x00B3B3B3},  // 178.5 exactly: rounds up
        {"hsl(0, 100%, 50%)", 0x000000FF},
        {"hsl(120, 100%, 25%)", 0x00008000},
        {"hsl(480, 100%, 50%)", 0x0000FF00},
        {"hsl(-120deg 100% 50%)", 0x00FF0000},
        {"hsl(210, 17%, 98%)", 0x00FBFAF9},
        {"hsla(240, 100%, 50%, 1)", 0x00FF0000},
        {"hsl(240 100% 50% / 100%)", 0x00FF0000},
        {"hsla(240, 100%, 50%, 0.5)", NO_COLOR},
        {"hsl(0, 0, 50%)", NO_COLOR},       // saturation and lightness are percentages
        {"hsl(0.5turn 50% 50%)", NO_COLOR},
        {"hsl(0, 150%, -5%)", 0x00000000},  // clamped
        {"hsl(0 0% 70%", NO_COLOR},
    };
    for (const ColorCase& c : cases) EXPECT_EQ(parseColor(c.text), c.expected) << "'" << c.text << "'";
}

TEST(Color, LongFractionsNeitherTrapNorDrift) {
    // Each percentage is written with forty zeros behind the point.
    const std::string zeros(40, '0');
    const std::string text = "rgb(1." + zeros + "%,50." + zeros + "%,100." + zeros + "%)";
    EXPECT_EQ(parseColor(text.c_str()), parseColor("rgb(1%,50%,100%)"));
    EXPECT_EQ(parseColor("rgb(1%,50%,100%)"), 0x00FF8003u);
}

TEST(Color, NamedColorText) {
    EXPECT_STREQ(namedColorText("aliceblue"), "#f0f8ff");
    EXPECT_STREQ(namedColorText("yellowgreen"), "#9acd32");
    EXPECT_STREQ(namedColorText("mediumpurple"), "#9370d8");
    EXPECT_STREQ(namedColorText("palevioletred"), "#d87093");
    EXPECT_STREQ(namedColorText("darkslategrey"), "#2f4f4f");
    EXPECT_EQ(namedColorText("Red"), nullptr);  // the caller lower-cases
    EXPECT_EQ(namedColorText("transparent"), nullptr);
    EXPECT_EQ(namedColorText("graytext"), nullptr);
    EXPECT_EQ(namedColorText(""), nullptr);
}

// Each name against its colour in the classic Windows scheme, which both
// the portable layer and the Wine prefix of the tests report: a name bound
// to the wrong system colour index shows as the wrong colour wherever the
// scheme tells the two indexes apart.
TEST(Color, SystemColorNamesGiveTheClassicSchemeColors) {
    const struct {
        const char* name;  // CSS system colour name
        const char* text;  // its colour in the classic scheme
    } systemColors[] = {
        {"activeborder", "#d4d0c8"},    {"activecaption", "#0a246a"},     {"appworkspace", "#808080"},
        {"background", "#3a6ea5"},      {"buttonface", "#d4d0c8"},        {"buttonhighlight", "#ffffff"},
        {"buttontext", "#000000"},      {"captiontext", "#ffffff"},       {"greytext", "#808080"},
        {"highlight", "#0a246a"},       {"highlighttext", "#ffffff"},     {"inactiveborder", "#d4d0c8"},
        {"inactivecaption", "#808080"}, {"infobackground", "#ffffe1"},    {"infotext", "#000000"},
        {"menu", "#d4d0c8"},            {"menutext", "#000000"},          {"scrollbar", "#d4d0c8"},
        {"threeddarkshadow", "#404040"}, {"threedface", "#d4d0c8"},       {"threedhighlight", "#ffffff"},
        {"threedlightshadow", "#d4d0c8"}, {"threedshadow", "#808080"},    {"window", "#ffffff"},
        {"windowframe", "#000000"},     {"windowtext", "#000000"},
    };
    for (const auto& c : systemColors) {
        EXPECT_STREQ(namedColorText(c.name), c.text) << c.name;
        unsigned r = 0, g = 0, b = 0;
        ASSERT_EQ(std::sscanf(c.text, "#%2x%2x%2x", &r, &g, &b), 3);
        EXPECT_EQ(parseColor(c.name), ColorRef(r | g << 8 | b << 16)) << c.name;
    }
    EXPECT_EQ(namedColorText("graytext"), nullptr);  // spelled greytext
    std::string upper = "ButtonFace";
    EXPECT_EQ(parseColor(upper.c_str()), 0x00C8D0D4u);
}

}  // namespace
}  // namespace qm
