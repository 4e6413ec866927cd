// Custom properties, var() and rem through the whole import: the root and
// own scopes, substitution and its limits, the cascade of substituted
// declarations, and rem lengths against the root font size.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/host_record.h"
#include "import_fixture.h"

namespace qm::test {
namespace {

constexpr std::uint32_t BLUE = 0x00FF0000, RED = 0x000000FF;

// The record of p.
BlockRecord pOf(const std::string& css) {
    ImportRun run = importCss(css);
    EXPECT_EQ(run.code, FLT_OK) << css;
    if (BlockRecord* p = run.block.find("p")) return *p;
    ADD_FAILURE() << "no record p: " << css;
    return BlockRecord{std::vector<std::uint8_t>(RECORD_FIXED_BYTES), {}, {}, {}};
}

std::uint32_t colorOfP(const std::string& css) {
    ImportRun run = importCss(css);
    EXPECT_EQ(run.code, FLT_OK) << css;
    BlockRecord* p = run.block.find("p");
    if (!p) {
        ADD_FAILURE() << "no record p: " << css;
        return 0;
    }
    return p->view().textColor();
}

std::string faceOfP(const std::string& css) {
    ImportRun run = importCss(css);
    BlockRecord* p = run.block.find("p");
    if (!p) return "<no record>";
    return std::string(reinterpret_cast<const char*>(p->view().faceName()));
}

// A chain of custom properties --v0 (blue) .. --vN, each naming the one
// before, used by p.
std::string chain(int n) {
    std::string css = ":root { --v0: #0000ff;";
    for (int i = 1; i <= n; ++i) css += " --v" + std::to_string(i) + ": var(--v" + std::to_string(i - 1) + ");";
    return css + " } p { color: red; color: var(--v" + std::to_string(n) + ") }";
}

TEST(CustomProperties, Substitution) {
    const struct Case {
        const char* css;
        std::uint32_t color;
    } cases[] = {
        {":root { --c: #0000ff } p { color: var(--c) }", BLUE},
        {"html { --c: #0000ff } p { color: var(--c) }", BLUE},
        {":root, [data-theme=light] { --c: #0000ff } p { color: var(--c) }", BLUE},
        // Defined after its use; the later root rule wins; names are case
        // sensitive; only top-level root rules count.
        {"p { color: var(--c) } :root { --c: #0000ff }", BLUE},
        {":root { --c: red } html { --c: #0000ff } p { color: var(--c) }", BLUE},
        {":root { --c: #0000ff !important } :root { --c: red } p { color: var(--c) }", BLUE},
        {":root { --C: red } p { color: var(--c, #0000ff) }", BLUE},
        // "_" stays in a custom property's name, as nowhere else.
        {"p { --a_b: #0000ff; --ab: red; color: var(--a_b) }", BLUE},
        {"p { --_f: #0000ff; --f: var(--_f); color: var(--f) }", BLUE},
        {"p { _color: #0000ff }", BLUE},
        {"@media print { :root { --c: red } } p { color: var(--c, #0000ff) }", BLUE},
        {".root { --c: red } p { color: #0000ff; color: var(--c) }", BLUE},
        // The own scope shadows the root scope; text from the root scope
        // is substituted there.
        {":root { --c: red } p { --c: #0000ff; color: var(--c) }", BLUE},
        {":root { --a: var(--b); --b: #0000ff } p { --b: red; color: var(--a) }", BLUE},
        {"p { --a: var(--b); --b: #0000ff; color: var(--a) }", BLUE},
        // Fallbacks, nested, read only when used.
        {"p { color: var(--x, var(--y, #0000ff)) }", BLUE},
        {":root { --x: #0000ff } p { color: var(--x, var(--undefined)) }", BLUE},
        {"p { color: var(  --x  ,  #0000ff  ) }", BLUE},
        // A declaration that cannot be resolved leaves the earlier one.
        {"p { color: #0000ff; color: var(--x) }", BLUE},
        {"p { color: #0000ff; color: var(x) }", BLUE},
        {"p { color: #0000ff; color: var(--x }", BLUE},
        {":root { --s: var(--s, red) } p { color: #0000ff; color: var(--s) }", BLUE},
        {":root { --a: var(--b); --b: var(--a) } p { color: #0000ff; color: var(--a) }", BLUE},
        // A property on a cycle is invalid; one that names it falls back.
        {":root { --a: var(--b); --b: var(--a) } p { color: var(--a, #0000ff) }", BLUE},
        {":root { --a: var(--nope) } p { color: var(--a, #0000ff) }", BLUE},
        // Importance is the declaration's; an unresolved one takes nothing.
        {":root { --c: #0000ff } p { color: var(--c) !important; color: red }", BLUE},
        {"p { color: var(--x) !important; color: #0000ff }", BLUE},
        // Substituted text is read as written: the colour checks apply.
        {":root { --rgb: 13, 110, 253 } p { color: rgba(var(--rgb), var(--alpha, 1)) }", 0x00FD6E0D},
        {":root { --rgb: 13, 110, 253 } p { color: #0000ff; color: rgba(var(--rgb), .5) }", BLUE},
        {":root { --h: 0; --s: 0%; --l: 70% } p { color: hsl(var(--h), var(--s), var(--l)) }", 0x00B3B3B3},
        {":root { --c: #0000ff } p { border-color: red; color: var(--c) }", BLUE},
    };
    for (const Case& c : cases) EXPECT_EQ(colorOfP(c.css), c.color) << c.css;
}

TEST(CustomProperties, ShorthandsAndFaces) {
    // A shorthand is substituted before it is expanded.
    BlockRecord m = pOf(":root { --m: 1pt 2pt } p { margin: var(--m) }");
    EXPECT_EQ(m.view().spaceBefore(), 20);
    EXPECT_EQ(m.view().leftIndent(), 40);

    const struct Case {
        const char* css;
        const char* face;
    } cases[] = {
        {":root { --f: \"Segoe UI\", Arial } p { font-family: var(--f) }", "Segoe UI"},
        {":root { --f: Georgia } p { font: 12pt var(--f) }", "Georgia"},
        // A function left in a family list is no face; the earlier stands.
        {"p { font-family: Arial; font-family: var(--f) }", "Arial"},
        {"p { font-family: Arial; font-family: env(--f) }", "Arial"},
        {"p { font-family: Arial; font-family: Times, --theme(x) }", "Arial"},
        {"p { font-family: var(--f, foo(1)) }", ""},
        // In quotes var() is text, and a family in quotes may hold anything.
        {"p { font-family: \"var(x)\" }", "var(x)"},
        {":root { --f: \"a;b\" } p { font-family: var(--f) }", "a"},
    };
    for (const Case& c : cases) EXPECT_EQ(faceOfP(c.css), c.face) << c.css;
}

TEST(CustomProperties, RulesOfOnlyCustomPropertiesGiveTodaysStyle) {
    const BlockRecord custom = importOne("p { --a: 1; --b: var(--a) }");
    const BlockRecord dropped = importOne("p { foo: bar }");
    EXPECT_EQ(custom.bytes, dropped.bytes);
    // The root's own record makes nothing of them either.
    BlockRecord root = importOne(":root { --a: red }");
    EXPECT_EQ(root.view().textColor(), TEXT_COLOR_UNSET);
}

TEST(CustomProperties, Limits) {
    // A var() in the declaration is level 1: sixteen levels resolve.
    EXPECT_EQ(colorOfP(chain(15)), BLUE);
    EXPECT_EQ(colorOfP(chain(16)), RED);
    // The same chain met first from deep inside, then from the top.
    EXPECT_EQ(colorOfP(chain(20) + " q { color: var(--v3) }"), RED);
    {
        ImportRun run = importCss(chain(20) + " q { color: var(--v3) }");
        EXPECT_EQ(run.block.find("q")->view().textColor(), BLUE);
    }
    // 8,192 bytes of substitution, not one more.
    auto face = [](std::size_t bytes) {
        return faceOfP(":root { --f: Arial," + std::string(bytes - 6, 'x') +
                       " } p { font-family: Times; font-family: var(--f) }");
    };
    EXPECT_EQ(face(8192), "Arial");
    EXPECT_EQ(face(8193), "Times");
    // Doubling stops at the limit.
    std::string doubling = ":root { --a0: x;";
    for (int i = 1; i <= 40; ++i)
        doubling += " --a" + std::to_string(i) + ": var(--a" + std::to_string(i - 1) + ") var(--a" +
                    std::to_string(i - 1) + ");";
    doubling += " } p { font-family: Times; font-family: var(--a40) } q { font-family: var(--a3) }";
    ImportRun run = importCss(doubling);
    ASSERT_EQ(run.code, FLT_OK);
    EXPECT_STREQ(reinterpret_cast<const char*>(run.block.find("p")->view().faceName()), "Times");
    EXPECT_STREQ(reinterpret_cast<const char*>(run.block.find("q")->view().faceName()), "x x x x x x x x");
}

TEST(RemLengths, AreRootFontSizes) {
    const struct Case {
        const char* css;
        std::int16_t leftIndent;  // twips
    } cases[] = {
        {"p { margin-left: 1rem }", 240},                              // 16px
        {"p { margin-left: 1.5REM }", 360},
        {"html { font-size: 62.5% } p { margin-left: 2rem }", 300},     // 10px
        {":root { font: 15px serif } p { margin-left: 1rem }", 225},
        {":root { font-size: 12pt } p { margin-left: 1rem }", 240},
        {"html { font-size: 2em } p { margin-left: 1rem }", 480},
        {"html { font-size: large } p { margin-left: 1rem }", 240},
        {"html { font-size: 3rem } p { margin-left: 1rem }", 240},
        {":root { --s: 20px; font-size: var(--s) } p { margin-left: 1rem }", 300},
        {"html { font-size: 10px !important } :root { font-size: 20px } p { margin-left: 1rem }", 150},
    };
    for (const Case& c : cases) EXPECT_EQ(pOf(c.css).view().leftIndent(), c.leftIndent) << c.css;
    // font-size: 1.25rem is 20px, stored negative in twips.
    EXPECT_EQ(importOne("p { font-size: 1.25rem }").view().fontHeight(), -300);
    EXPECT_EQ(importOne("p { text-indent: 1rem }").view().firstIndent(), 240);
}

TEST(BorderWidths, KeywordsMeanTheSameInLonghandsAndShorthands) {
    const struct Case {
        const char* longhand;
        const char* shorthand;
    } cases[] = {
        {"border-left-width: thin; border-left-style: solid", "border-left: thin solid"},
        {"border-width: medium; border-style: solid", "border: medium solid"},
        {"border-top-width: THICK; border-top-style: solid", "border-top: thick solid"},
        {"border-width: thin; border-style: solid", "border: 2px solid"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(importOne(std::string("p { ") + c.longhand + " }").bytes,
                  importOne(std::string("p { ") + c.shorthand + " }").bytes)
            << c.longhand;
}

}  // namespace
}  // namespace qm::test
