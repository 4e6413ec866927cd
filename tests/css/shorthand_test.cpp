// The declaration dispatch and the shorthands: the exact sequence of
// longhands each one sends, since the host records see that order.
#include "css/shorthand.h"

#include <gtest/gtest.h>

#include <string>

#include "dump.h"

namespace qm {
namespace {

std::string expand(const char* name, const char* value) {
    return testing::dumpSunk([&](LonghandSink& sink) { dispatchDeclaration(sink, name, value); });
}

struct ExpandCase {
    const char* name;      // property name as written
    const char* value;     // value as the block reader hands it on
    const char* expected;  // the longhands produced, one "name: value" line each
};

void checkAll(const ExpandCase* begin, const ExpandCase* end) {
    for (const ExpandCase* c = begin; c != end; ++c)
        EXPECT_EQ(expand(c->name, c->value), c->expected) << c->name << ": " << c->value;
}

TEST(Shorthand, BoxSides) {
    const ExpandCase cases[] = {
        {"margin", "1px", "margin-top: 1px\nmargin-bottom: 1px\nmargin-right: 1px\nmargin-left: 1px\n"},
        {"margin", "1px 2px", "margin-top: 1px\nmargin-bottom: 1px\nmargin-right: 2px\nmargin-left: 2px\n"},
        {"margin", "1px 2px 3px", "margin-top: 1px\nmargin-right: 2px\nmargin-left: 2px\nmargin-bottom: 3px\n"},
        {"margin", "1px 2px 3px 4px", "margin-top: 1px\nmargin-right: 2px\nmargin-bottom: 3px\nmargin-left: 4px\n"},
        {"margin", "1px 2px 3px 4px 5px", ""},
        {"MARGIN", "1px  2px ", "margin-top: 1px\nmargin-bottom: 1px\nmargin-right: 2px\nmargin-left: 2px\n"},
        {"margin", "'1px 2px'", "margin-top: 1px\nmargin-bottom: 1px\nmargin-right: 2px\nmargin-left: 2px\n"},
        // One bad word loses only its sides.
        {"padding", "1px auto", "padding-top: 1px\npadding-bottom: 1px\n"},
        // Width keywords are the widths they stand for, as in the border
        // shorthands.
        {"border-width", "thin medium",
         "border-top-width: 2px\nborder-bottom-width: 2px\nborder-right-width: 4px\nborder-left-width: 4px\n"},
        {"border-left-width", "THICK", "border-left-width: 6px\n"},
        {"outline-width", "thin", "outline-width: thin\n"},
        {"border-style", "solid none dotted",
         "border-top-style: solid\nborder-right-style: none\nborder-left-style: none\nborder-bottom-style: dotted\n"},
        {"border-color", "red #FFF",
         "border-top-color: red\nborder-bottom-color: red\nborder-right-color: #FFF\nborder-left-color: #FFF\n"},
    };
    checkAll(std::begin(cases), std::end(cases));
}

TEST(Shorthand, Border) {
    const ExpandCase cases[] = {
        {"border", "1px solid red",
         "border-top-width: 1px\nborder-bottom-width: 1px\nborder-right-width: 1px\nborder-left-width: 1px\n"
         "border-top-style: solid\nborder-bottom-style: solid\nborder-right-style: solid\nborder-left-style: solid\n"
         "border-top-color: red\nborder-bottom-color: red\nborder-right-color: red\nborder-left-color: red\n"},
        {"border", "thick double",
         "border-top-width: 6px\nborder-bottom-width: 6px\nborder-right-width: 6px\nborder-left-width: 6px\n"
         "border-top-style: double\nborder-bottom-style: double\nborder-right-style: double\n"
         "border-left-style: double\n"},
        {"border", "1px 2px",
         "border-top-width: 1px\nborder-bottom-width: 1px\nborder-right-width: 2px\nborder-left-width: 2px\n"},
        // A colour name is lower-cased by the colour test; given to color
        // directly it keeps its capitals.
        {"border", "RED",
         "border-top-color: red\nborder-bottom-color: red\nborder-right-color: red\nborder-left-color: red\n"},
        {"color", "RED", "color: RED\n"},
        // Units are compared as written, so 1PX is no width.
        {"border", "1PX", ""},
        // More than four of a kind gives nothing for that kind only.
        {"border", "1px 1px 1px 1px 1px solid",
         "border-top-style: solid\nborder-bottom-style: solid\nborder-right-style: solid\nborder-left-style: solid\n"},
    };
    checkAll(std::begin(cases), std::end(cases));
}

TEST(Shorthand, BorderSide) {
    const ExpandCase cases[] = {
        {"border-left", "1px 2px blue",
         "border-left-width: 1px\nborder-left-width: 2px\nborder-left-color: blue\n"},
        {"border-top", "medium dashed Green",
         "border-top-width: 4px\nborder-top-style: dashed\nborder-top-color: green\n"},
        {"border-right", "solid thin", "border-right-style: solid\nborder-right-width: 2px\n"},
        // A function is one word, spaces inside it or not.
        {"border-bottom", "rgb(1, 2, 3)", "border-bottom-color: rgb(1, 2, 3)\n"},
        {"border-bottom", "1px rgb(13 110 253) solid", "border-bottom-width: 1px\nborder-bottom-color: rgb(13 110 253)\nborder-bottom-style: solid\n"},
        {"border-top", "wavy", ""},
    };
    checkAll(std::begin(cases), std::end(cases));
}

TEST(Shorthand, TextDecorationBackgroundListStyle) {
    const ExpandCase cases[] = {
        {"text-decoration", "underline overline", "text-decoration: underline\n"},
        {"text-decoration", "none line-through underline", "text-decoration: none line-through underline\n"},
        {"text-decoration", "Underline", ""},
        {"text-decoration", "blink", ""},
        {"background", "url(x.png) red no-repeat", "background-color: red\n"},
        {"background", "#fff Blue", "background-color: #fff\n"},
        {"background", "Blue #fff", "background-color: blue\n"},
        {"background", "transparent", ""},
        {"list-style", "square inside", "list-style-type: square\nlist-style-position: inside\n"},
        {"list-style", "Square", ""},
        {"list-style", "outside url(x.png) hebrew none", "list-style-position: outside\nlist-style-type: none\n"},
        {"list-style", "none", "list-style-type: none\n"},
        {"list-style", "None", ""},  // keywords only as written in lower case
        {"list-style", "inherit", ""},
    };
    checkAll(std::begin(cases), std::end(cases));
}

TEST(Shorthand, FontFamily) {
    const ExpandCase cases[] = {
        {"font-family", "\"Times New Roman\", serif", "font-family: Times New Roman\n"},
        {"font-family", "Arial, sans-serif", "font-family: Arial\n"},
        {"font-family", "'Comic Sans", "font-family: Comic Sans\n"},
        {"font-family", "Arial  ", "font-family: Arial\n"},
        {"font-family", ", Arial", ""},
        // A list holding a function anywhere outside quotes gives no face.
        {"font-family", "var(--f)", ""},
        {"font-family", "Arial, env(x)", ""},
        {"font-family", "\"Face (Bold)\", serif", "font-family: Face (Bold)\n"},
        {"font-family", "\"var(x)\"", "font-family: var(x)\n"},
        {"font-family", "Face (Bold)", "font-family: Face (Bold)\n"},
        {"font", "12pt env(x)", "font-size: 12pt\n"},
        {"font-family", "' '", ""},
    };
    checkAll(std::begin(cases), std::end(cases));
}

TEST(Shorthand, Font) {
    const ExpandCase cases[] = {
        {"font", "bold 12px/14px Arial, sans-serif",
         "font-weight: bold\nfont-size: 12px\nline-height: 14px\nfont-family: Arial\n"},
        {"font", "12px 'Times New Roman'", "font-size: 12px\nfont-family: Times New Roman\n"},
        {"font", "12px Times New Roman", "font-size: 12px\nfont-family: Times\n"},
        {"font", "large Arial", "font-family: large\n"},
        // A line height after "/": a bare number or em value, with or
        // without blanks around the "/"; a size with a unit the gate does
        // not take is dropped, and is no family either.
        {"font", "12px/1.5 Arial", "font-size: 12px\nline-height: 1.5\nfont-family: Arial\n"},
        {"font", "12px/1.25em Arial", "font-size: 12px\nline-height: 1.25em\nfont-family: Arial\n"},
        {"font", "12px / 1.5 Arial", "font-size: 12px\nline-height: 1.5\nfont-family: Arial\n"},
        {"font", "12px /1.5 Arial", "font-size: 12px\nline-height: 1.5\nfont-family: Arial\n"},
        {"font", "12/normal Arial", "font-size: 12\nline-height: normal\nfont-family: Arial\n"},
        {"font", "0/0 a", "font-size: 0\nline-height: 0\nfont-family: a\n"},
        {"font", "1rem/1.5 -apple-system, sans-serif", "font-size: 1rem\nline-height: 1.5\nfont-family: -apple-system\n"},
        {"font", "inherit", ""},
        // Keywords and sizes are judged and stored lower-cased.
        {"font", "Italic SMALL-CAPS BOLD 12PT Arial",
         "font-style: italic\nfont-variant: small-caps\nfont-weight: bold\nfont-size: 12pt\nfont-family: Arial\n"},
        {"font", "normal 700 10", "font-style: normal\nfont-weight: 700\nfont-size: 10\n"},
        // The words of a quoted family are looked at again.
        {"font", "12px \"Times Bold Italic\"",
         "font-size: 12px\nfont-family: Times Bold Italic\nfont-weight: bold\n"},
        // A family quote that is never closed runs to the end of the value.
        {"font", "10pt 'Open Sans", "font-size: 10pt\nfont-family: Open Sans\n"},
    };
    checkAll(std::begin(cases), std::end(cases));
}

TEST(Shorthand, DispatchOfOtherProperties) {
    const ExpandCase cases[] = {
        {"Color", "Red", "color: Red\n"},
        {"outline", "1px solid red", ""},
        {"colour", "red", ""},
        {"width", "auto", ""},
        {"font-weight", "BOLD ", "font-weight: BOLD\n"},
    };
    checkAll(std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace qm
