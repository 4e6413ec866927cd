// The observing read: what it says the reader drops or changes, where, and
// that it leaves the ordinary read as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "css/diagnostics.h"
#include "css/parser.h"
#include "model/stylesheet.h"

namespace qm {
namespace {

// One note as the tests keep it. The texts are owned strings, so they can still be compared after
// the read is over and the observer is gone.
struct Seen {
    ReadReason reason;
    std::size_t line, column;
    std::string selector, property, value, detail;
};

class Recorder final : public ReadObserver {
public:
    // Builds a Seen by position, so the order here must stay that of Seen's members: the four
    // texts share one type, and swapping two of them would still compile.
    void note(const ReadNote& n) override {
        notes.push_back({n.reason, n.line, n.column, std::string(n.selector), std::string(n.property),
                         std::string(n.value), std::string(n.detail)});
    }
    void finished(const ReadCounts& c) override { counts = c; }
    std::vector<Seen> notes;
    ReadCounts counts;
};

// Reads css with a fresh Recorder and no style sheet, and returns its notes in the order they were
// reported. The counts are copied out only when the caller passes a place for them.
std::vector<Seen> notesOf(const std::string& css, ReadCounts* counts = nullptr) {
    Recorder r;
    observeStyleSheet(css.c_str(), r);
    if (counts) *counts = r.counts;
    return r.notes;
}

TEST(ReadNotes, EachDropHasItsReasonAndDetail) {
    // The property is empty where the note concerns a rule, a selector or an at-rule, and also for
    // "color red", which has no colon to end a name. The detail holds the piece at issue, such as
    // the unit "vw" or "calc()", or is empty.
    struct Case {
        const char* css;
        ReadReason reason;
        const char* property;
        const char* detail;
    } cases[] = {
        {"p { font-size: 1.5vw }", ReadReason::UNIT, "font-size", "vw"},
        {"p { width: 10vw }", ReadReason::UNIT, "width", "vw"},
        {"p { color: hsl(0, 0%, 0%, 0.5) }", ReadReason::COLOR_SYNTAX, "color", "hsl()"},
        {"p { color: #11223344 }", ReadReason::COLOR_SYNTAX, "color", "#11223344"},
        {"p { width: calc(100% - 2px) }", ReadReason::FUNCTION, "width", "calc()"},
        {"p { color: env(--c) }", ReadReason::FUNCTION, "color", "env()"},
        {"p { color: inherit }", ReadReason::CASCADE_KEYWORD, "color", "inherit"},
        {"p { margin-left: auto }", ReadReason::KEYWORD, "margin-left", "auto"},
        {"p { text-indent: 12 }", ReadReason::UNITLESS_NUMBER, "text-indent", ""},
        {"p { cursor: pointer }", ReadReason::UNSUPPORTED_PROPERTY, "cursor", ""},
        {"p { foo: bar }", ReadReason::UNKNOWN_PROPERTY, "foo", ""},
        {"p { border: env(--b) }", ReadReason::SHORTHAND, "border", "env()"},
        {"@media print { p { color: red } }", ReadReason::AT_RULE, "", "@media"},
        {"@import url(a.css); p { color: red }", ReadReason::AT_RULE, "", "@import"},
        {"p { font-weight: bold !important }", ReadReason::IMPORTANT, "font-weight", ""},
        {"p { _height: 1px }", ReadReason::CHARS_DROPPED, "height", "_"},
        {"p {}", ReadReason::EMPTY_BLOCK, "", ""},
        {"{ color: red }", ReadReason::NO_SELECTOR, "", ""},
        {"p { color red }", ReadReason::SYNTAX, "", ""},
        {"#main { color: red }", ReadReason::EXPORT_NAME, "", "#"},
        {"p { color: red }\nh1", ReadReason::NO_BLOCK, "", ""},
    };
    for (const Case& c : cases) {
        const std::vector<Seen> notes = notesOf(c.css);
        // Exactly one note is demanded, so a second, unexpected report fails too. As an ASSERT it
        // also keeps notes[0] below from reading an empty vector, at the price of ending the loop
        // at the first such case.
        ASSERT_EQ(notes.size(), 1u) << c.css;
        EXPECT_EQ(notes[0].reason, c.reason) << c.css;
        EXPECT_EQ(notes[0].property, c.property) << c.css;
        EXPECT_EQ(notes[0].detail, c.detail) << c.css;
    }
}

// A comment and white space behind the last rule are no prelude without a
// block.
TEST(ReadNotes, CommentAtTheEndIsNoPrelude) {
    for (const char* css : {"p { color: red }\n/* end */\n", "p { color: red }\n/* end */", "p { color: red } \n"})
        EXPECT_TRUE(notesOf(css).empty()) << css;
}

// "margin: 0 auto" gives 0 to top and bottom and auto to right and left. Only the two auto sides
// are reported, each under its longhand's name and right before left; the zeros and "color: red"
// add no note.
TEST(ReadNotes, ShorthandLonghandsAreNamedAndStoredOnesAreSilent) {
    const std::vector<Seen> notes = notesOf("p { margin: 0 auto; color: red }");
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].property, "margin-right");
    EXPECT_EQ(notes[1].property, "margin-left");
    EXPECT_EQ(notes[0].reason, ReadReason::KEYWORD);
}

// Positions are of the text, also where the scanner copied the chunk:
// behind comments, a stray ";" and dropped control characters, and where a
// skipped delimiter leaves a comment or another delimiter behind it
// standing as text.
TEST(ReadNotes, LineAndColumnAreThoseOfTheText) {
    // note is the index of the note to look at; line and column count from 1, and each byte takes
    // one column. In the first text the fourth line has a tab in column 1, the comment in 2 to 8
    // and a space in 9, so "width" starts at 10. In the last, the dropped \x7f still takes column
    // 3, which puts "<!--" at 7.
    struct Case {
        const char* css;
        std::size_t note, line, column;
    } cases[] = {
        {"x;\n h1 {\n  /* c */ color: red;\n\t/* d */ width: 2vw }\n", 0, 4, 10},
        {"a{color:red}\nb { width: auto }", 0, 2, 5},
        {">{*-->/*;o", 1, 1, 10},
        {"-{\x7f--><!--*", 0, 1, 7},
    };
    for (const Case& c : cases) {
        const std::vector<Seen> notes = notesOf(c.css);
        // A text may give more notes than the one looked at, so only the index is guarded here.
        ASSERT_GT(notes.size(), c.note) << c.css;
        EXPECT_EQ(notes[c.note].line, c.line) << c.css;
        EXPECT_EQ(notes[c.note].column, c.column) << c.css;
    }
    // The stray "x;" before the rule must not end up in the selector that the note reports.
    EXPECT_EQ(notesOf(cases[0].css)[0].selector, "h1");
}

// Four declarations are read: color, margin, foo and font-size. All but foo count as stored;
// margin does so although its two auto sides are lost, which leaves 1 + 2 + 1 longhands. The empty
// "p {}" adds neither a rule nor a name, and h1 counts once as a name although two rules hold it,
// so rules and names are checked against a sheet read from the same text.
TEST(ReadNotes, CountsAgreeWithTheSheet) {
    const std::string css = "h1, h2 { color: red; margin: 0 auto; foo: 1 } p {} h1 { font-size: 12pt }";
    ReadCounts counts;
    notesOf(css, &counts);
    Stylesheet sheet;
    ASSERT_EQ(parseStyleSheet(css.c_str(), sheet), 0);
    EXPECT_EQ(counts.rules, sheet.ruleCount());
    EXPECT_EQ(counts.names, sheet.nameCount());
    EXPECT_EQ(counts.declarations, 4u);
    EXPECT_EQ(counts.stored, 3u);
    EXPECT_EQ(counts.longhands, 4u);  // color, margin-top, margin-bottom, font-size
    EXPECT_EQ(counts.notes[std::size_t(ReadReason::EMPTY_BLOCK)], 1u);
}

// With an observer, parseStyleSheet fills the sheet exactly as without one.
TEST(ReadNotes, ObserverLeavesTheSheetAlone) {
    // The at-rule goes whole with the rule inside it, so h1 is the only name and index 0 below
    // means h1 in both sheets. Its two rules put an important declaration behind a normal one, so
    // their order is compared as well.
    const std::string css = "@media x { a { b: c } } h1 { color: red; width: 1rem } h1 { color: blue !important }";
    Stylesheet plain, observed;
    Recorder r;
    ASSERT_EQ(parseStyleSheet(css.c_str(), plain), 0);
    ASSERT_EQ(parseStyleSheet(css.c_str(), observed, &r), 0);
    ASSERT_EQ(plain.nameCount(), observed.nameCount());
    Stylesheet::Declarations a, b;
    plain.declarationsFor(0, a);
    observed.declarationsFor(0, b);
    EXPECT_EQ(a, b);
    // Shows that the observer really was called during the second read; without this, the equal
    // sheets would prove nothing about observing.
    EXPECT_FALSE(r.notes.empty());
}

}  // namespace
}  // namespace qm
