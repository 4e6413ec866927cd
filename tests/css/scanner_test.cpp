// The scanner's chunks and states on texts that show its quirks: comments,
// HTML delimiters, control characters, at-rules (nested blocks included),
// stray braces and unclosed blocks.
#include "css/scanner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "css/structure.h"

namespace qm {
namespace {

// Runs the scanner the way the rule loop does and records every pass as the
// state it ended in (P prelude, R rule block, A at-rule block, B block done)
// followed by the chunk in brackets.
std::string trace(const char* text) {
    Scanner scanner;
    if (!scanner.loadText(text)) return "(empty)";
    scanner.scanState = SCAN_PRELUDE;
    std::string out;
    int passes = 0;
    while (!scanner.atEnd() && ++passes < 100) {
        scanner.scanChunk();
        switch (scanner.scanState) {
        case SCAN_PRELUDE: out += "P"; break;
        case SCAN_RULE_BLOCK: out += "R"; break;
        case SCAN_AT_RULE_BLOCK: out += "A"; break;
        case SCAN_BLOCK_DONE: out += "B"; break;
        }
        out += "[" + scanner.chunkBuffer + "] ";
        if (scanner.scanState == SCAN_BLOCK_DONE) scanner.scanState = SCAN_PRELUDE;
    }
    if (!out.empty()) out.pop_back();
    return out;
}

struct TraceCase {
    const char* text;      // the CSS text
    const char* expected;  // the trace of its passes
};

TEST(Scanner, ChunksAndStates) {
    const TraceCase cases[] = {
        {"p{color:red}", "R[p] B[color:red]"},
        {"  h1 , h2 {a:b}  ", "R[h1 , h2 ] B[a:b] P[]"},
        // A slash, a star and a slash are a whole comment.
        {"/*/p{a:b}", "R[p] B[a:b]"},
        {"/* x *//* y */p{a:b}", "R[p] B[a:b]"},
        // HTML delimiters: "<!--" is skipped; a "-->" with fewer than five
        // characters left becomes a prelude that no "{" follows.
        {"<!--p{a:b}-->", "R[p] B[a:b] P[-->]"},
        {"<!-- p{a:b} -->\n\n", "R[ p] B[a:b] P[  ]"},
        {"<!--", "P[<!--]"},
        // White-space control characters read as spaces; the others are
        // dropped.
        {"div\np{a:\tb}", "R[div p] B[a: b]"},
        {"div\x01p{a:\x7f\fb}", "R[divp] B[a: b]"},
        // An at-rule statement goes up to its ";" and one "}" right behind it.
        {"@import url(x.css);}p{a:b}", "P[@import url(x.css)] R[p] B[a:b]"},
        {"@charset \"x\"; p{a:b}", "P[@charset \"x\"] R[p] B[a:b]"},
        // An at-rule's block ends at the "}" that matches its "{", whatever
        // it nests; braces in its strings and comments do not count.
        {"@media print { p {color:red} } h1 {color:blue}", "A[@media print ] B[] R[h1 ] B[color:blue]"},
        {"@keyframes k{from{a:b}40%{a:c}to{a:d}}p{a:b}", "A[@keyframes k] B[] R[p] B[a:b]"},
        {"@media x{a{content:\"}\"}/* } */b{c:'}'}}p{a:b}", "A[@media x] B[] R[p] B[a:b]"},
        {"@supports (x){@media y{a{b:c}}}p{a:b}", "A[@supports (x)] B[] R[p] B[a:b]"},
        {"@media x{a{b:c}", "A[@media x] B[]"},
        // A "}" outside any block goes with the text in front of it.
        {"} h1{a:b}", "R[ h1] B[a:b]"},
        {"p{a:b}} h1{a:b}", "R[p] B[a:b] R[ h1] B[a:b]"},
        {"@x } h1{a:b}", "R[ h1] B[a:b]"},
        // A stray ";" discards the text in front of it.
        {"a; b{x:y}", "R[ b] B[x:y]"},
        // Unclosed block and unfinished prelude at the end of the text.
        {"p{color:red", "R[p] B[color:red]"},
        {"p{a:b} h1", "R[p] B[a:b] P[h1]"},
        {"@", "A[@]"},
        {"p{a:b} /* never closed", "R[p] B[a:b] P[]"},
        {"p{a:b}/*", "R[p] B[a:b] P[]"},
        // A comment right in front of "}" leaves an empty block; a comment
        // that ends on the "}" after other text copies that "}".
        {"p{/* c */}", "R[p] B[]"},
        {"p{/* c */ }", "R[p] B[ ]"},
        {"p{a:b/* c */}", "R[p] B[a:b}]"},
        // No nesting in a rule's block: quotes and parentheses do not
        // protect a "}".
        {"p{content:\"}\"; a:b}", "R[p] B[content:\"] P[]"},
        // Bytes 0x80..0xFF stay.
        {"p\xE9{a:\xE9}", "R[p\xE9] B[a:\xE9]"},
    };
    for (const TraceCase& c : cases) EXPECT_EQ(trace(c.text), c.expected) << "text: " << c.text;
}

TEST(Scanner, LoadTextStopsAtTheFirstNulAndRejectsEmptyText) {
    Scanner scanner;
    EXPECT_FALSE(scanner.loadText(""));
    EXPECT_TRUE(scanner.atEnd());
    EXPECT_FALSE(scanner.loadText(nullptr));
    EXPECT_FALSE(scanner.loadText("\0p{a:b}"));
    ASSERT_TRUE(scanner.loadText("p{a:b}"));
    EXPECT_FALSE(scanner.atEnd());
    // Loading again discards the previous text and rewinds.
    ASSERT_TRUE(scanner.loadText("x"));
    EXPECT_EQ(scanner.position(), 0u);
}

TEST(Scanner, SkipCommentsStopsWhereTheCommentsEnd) {
    struct Case {
        const char* text;       // the CSS text
        std::size_t position;   // the cursor after one skipComments
    };
    const Case cases[] = {
        {"x", 0},
        {"/*/x", 3},
        {"/* a */ /* b */x", 7},   // a space ends the run of comments
        {"/* a *//* b */x", 14},
        {"/* open", 7},            // unterminated: the end of the text
        {"/**", 3},                // a "*" as the last character
        {"<!--x-->", 4},           // "<!--" once, then no "-->"
        {"<!---->x", 7},           // "<!--" and then "-->" in one call
        {"-->ab", 3},
        {"-->a", 0},               // fewer than five characters left
        {"/**/<!--x", 8},          // a comment, then the delimiter
    };
    for (const Case& c : cases) {
        Scanner scanner;
        ASSERT_TRUE(scanner.loadText(c.text));
        scanner.skipComments();
        EXPECT_EQ(scanner.position(), c.position) << "text: " << c.text;
    }
}

// An in-place pass ends where the copying pass ends, in the same state, and
// its chunk is the copying pass's chunk with the control characters still
// in it (the copying pass reads white space among them as spaces).
TEST(Scanner, InPlacePassesGiveTheChunksOfCopyingPasses) {
    auto withoutControls = [](std::string_view chunk) {
        std::string out;
        for (char c : chunk) {
            if (c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r')
                out.push_back(' ');
            else if (!(static_cast<unsigned char>(c) < 0x20 || c == 0x7F))
                out.push_back(c);
        }
        return out;
    };
    const char* texts[] = {
        "p{color:red}", "  h1 , h2 {a:b}  ", "div\np{a:\tb}\n\n q {\n  x: y;\n}\n",
        "/*/p{a:b}", "p{a:b/* c */}", "p{a:b /* c */ }", "p{a/**/:b}", "<!--p{a:b}-->", "p{a:b<!--c}",
        "p{a:b-->c;d:e}", "p{a:b--c} q{a:-b->c}", "p{a:b/c;d:e/ f}", "p{a:b<c}", "p{a:b",
        "@import url(x.css);}p{a:b}", "@media print { p {color:red} } h1 {color:blue}", "a;b{c:d}",
        "@media x{a{b:c}}\tq\n{r:s}", "p{a:b}}\tq{c:d}",
        "p\x01q{a:b\x7f}", "p{}", "p{\n}", "{a:b}", "p {a:b} -->", "x{y:z}   <!--",
    };
    // Stops in front of, on and behind the edges of the span searches'
    // sixteen- and eight-byte steps.
    std::vector<std::string> all(std::begin(texts), std::end(texts));
    for (std::size_t pad = 0; pad < 40; ++pad)
        for (const char* tail : {"-->p{a:b}", "/*x*/p{a:b}", "<!--p{a:b}", "}p{a:b}", "p{a:b-->c}", "p;q{a:b}"}) {
            std::string text = "q{r:s}" + std::string(pad, ' ') + tail + " t{u:v}";
            all.push_back(text);
            all.push_back("q{r:" + text.substr(4));  // the stop inside a block
        }
    for (const std::string& one : all) {
        const char* text = one.c_str();
        Scanner copying, inPlace;
        ASSERT_EQ(copying.loadText(text), inPlace.loadText(text));
        copying.scanState = inPlace.scanState = SCAN_PRELUDE;
        for (int pass = 0; !copying.atEnd() && pass < 100; ++pass) {
            copying.scanChunk();
            inPlace.scanChunkInPlace();
            ASSERT_EQ(inPlace.scanState, copying.scanState) << text << " pass " << pass;
            ASSERT_EQ(inPlace.position(), copying.position()) << text << " pass " << pass;
            EXPECT_EQ(withoutControls(inPlace.chunk()), copying.chunkBuffer) << text << " pass " << pass;
            EXPECT_EQ(inPlace.chunkHasText(), !copying.chunkBuffer.empty()) << text << " pass " << pass;
            if (!inPlace.chunkInPlace()) {
                EXPECT_EQ(inPlace.chunk(), copying.chunkBuffer);
            }
            if (copying.scanState == SCAN_BLOCK_DONE) copying.scanState = inPlace.scanState = SCAN_PRELUDE;
        }
        EXPECT_EQ(inPlace.atEnd(), copying.atEnd()) << text;
    }
}

// The span searches stop at the first byte of their set, sixteen or eight
// bytes at a step, from wherever they start: the same as testing every byte.
TEST(Structure, SpanSearchesStopAtTheFirstByteOfTheirSet) {
    auto reference = [](std::string_view text, std::size_t from, StopSet set) {
        const std::string_view stops = set == STOPS_PRELUDE ? "{};@/<>" : "}/<>";
        for (std::size_t i = from; i < text.size(); ++i)
            if (stops.find(text[i]) != std::string_view::npos) return i;
        return text.size();
    };
    // Texts of ordinary bytes with a few stops, from a fixed generator.
    static constexpr char kBytes[] = "abcdefghijklmnopqrstuvwxyz -:,.#\n\x80\xff{};@/<>";
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const std::size_t size = next() % 100;
        for (std::size_t i = 0; i < size; ++i) text.push_back(kBytes[next() % (sizeof kBytes - 1)]);
        for (std::size_t from = 0; from <= text.size(); ++from)
            for (StopSet set : {STOPS_PRELUDE, STOPS_BLOCK}) {
                const std::size_t expected = reference(text, from, set);
                EXPECT_EQ(firstStop(text, from, set), expected) << text << " from " << from;
                EXPECT_EQ(firstStopInWords(text, from, set), expected) << text << " from " << from;
            }
    }
}

// With the source map, each byte of a copied chunk is the byte it names in
// the text (a space a white-space control character there), the places
// rise, and the chunks are those of a scanner without the map.
TEST(Scanner, TheSourceMapNamesEachCopiedByte) {
    struct Case {
        const char* text;
        std::vector<std::vector<std::size_t>> places;  // of each pass's chunk bytes
    } cases[] = {
        {"p/* c */q{a:\tb<!--c}", {{0, 8}, {10, 11, 12, 13, 18}}},
        {"x;y}\n z\x01{a/**/:b}", {{4, 5, 6}, {9, 14, 15}}},
        {"<!--p{a:b}-->", {{4}, {6, 7, 8}, {10, 11, 12}}},
        {"@m x;\r\nq{}", {{0, 1, 2, 3}, {7}, {}}},
    };
    for (const Case& c : cases) {
        Scanner mapped, plain;
        ASSERT_TRUE(mapped.loadText(c.text) && plain.loadText(c.text));
        mapped.keepSourceMap(true);
        const std::string_view text(c.text);
        std::vector<std::vector<std::size_t>> places;
        while (!mapped.atEnd() && places.size() < 10) {
            mapped.scanChunk();
            plain.scanChunk();
            ASSERT_EQ(mapped.chunkBuffer, plain.chunkBuffer) << c.text;
            ASSERT_EQ(mapped.scanState, plain.scanState) << c.text;
            std::vector<std::size_t>& pass = places.emplace_back();
            for (std::size_t i = 0; i < mapped.chunkBuffer.size(); ++i) {
                const std::size_t at = mapped.sourceOffset(i);
                ASSERT_LT(at, text.size()) << c.text;
                const char b = mapped.chunkBuffer[i];
                EXPECT_TRUE(text[at] == b || (b == ' ' && isSpace(static_cast<unsigned char>(text[at]))))
                    << c.text << " byte " << i;
                if (i > 0) {
                    EXPECT_GT(at, mapped.sourceOffset(i - 1)) << c.text;
                }
                pass.push_back(at);
            }
            if (mapped.scanState == SCAN_BLOCK_DONE) mapped.scanState = plain.scanState = SCAN_PRELUDE;
        }
        EXPECT_EQ(places, c.places) << c.text;
    }
}

TEST(Scanner, TwoScannersKeepTheirOwnState) {
    Scanner a, b;
    ASSERT_TRUE(a.loadText("p{x:1} q{y:2}"));
    ASSERT_TRUE(b.loadText("@import z; r{w:3}"));
    a.scanChunk();
    b.scanChunk();
    EXPECT_EQ(a.scanState, SCAN_RULE_BLOCK);
    EXPECT_EQ(a.chunkBuffer, "p");
    EXPECT_EQ(b.scanState, SCAN_PRELUDE);
    EXPECT_EQ(b.chunkBuffer, "@import z");
    a.scanChunk();
    b.scanChunk();
    EXPECT_EQ(a.chunkBuffer, "x:1");
    EXPECT_EQ(b.chunkBuffer, "r");
}

TEST(Scanner, DoesNothingInTheBlockDoneState) {
    Scanner scanner;
    ASSERT_TRUE(scanner.loadText("p{a:b}"));
    scanner.scanState = SCAN_BLOCK_DONE;
    scanner.scanChunk();
    EXPECT_EQ(scanner.scanState, SCAN_BLOCK_DONE);
    EXPECT_EQ(scanner.chunkBuffer, "");
}

}  // namespace
}  // namespace qm
