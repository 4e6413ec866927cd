// Colour parsing and the colour-name table.
#include "model/color.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"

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
        {"rgb(12.5,0,0)", 0x00000020},       // a fraction makes the first component a percentage
        {"rgb(300,0,0)", 0x000000FF},
        {"rgb(100%,50,0)", 0x000080FF},      // scaled as a percentage, like the first
        {"rgb(255,50%,0)", NO_COLOR},
        {"rgb(255,0.5,0)", NO_COLOR},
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

TEST(Color, SystemColorsAreTheSnapshotOfThePlatformColors) {
    const struct {
        const char* name;  // CSS system colour name
        int index;         // Windows system colour index
    } systemColors[] = {
        {"activeborder", 10},    {"activecaption", 2},      {"appworkspace", 12},    {"background", 1},
        {"buttonface", 15},      {"buttonhighlight", 20},   {"buttontext", 18},      {"captiontext", 9},
        {"greytext", 17},        {"highlight", 13},         {"highlighttext", 14},   {"inactiveborder", 11},
        {"inactivecaption", 3},  {"infobackground", 24},    {"infotext", 23},        {"menu", 4},
        {"menutext", 7},         {"scrollbar", 0},          {"threeddarkshadow", 21}, {"threedface", 15},
        {"threedhighlight", 20}, {"threedlightshadow", 22}, {"threedshadow", 16},    {"window", 5},
        {"windowframe", 6},      {"windowtext", 8},
    };
    for (const auto& c : systemColors) {
        const ColorRef platformColor = platform::systemColor(c.index) & 0x00FFFFFF;
        char text[8];
        std::snprintf(text, sizeof text, "#%02x%02x%02x", unsigned(platformColor & 0xFF),
                      unsigned((platformColor >> 8) & 0xFF), unsigned((platformColor >> 16) & 0xFF));
        EXPECT_STREQ(namedColorText(c.name), text) << c.name;
        EXPECT_EQ(parseColor(c.name), platformColor) << c.name;
    }
    std::string upper = "ButtonFace";
    EXPECT_EQ(parseColor(upper.c_str()), parseColor("buttonface"));
}

}  // namespace
}  // namespace qm
