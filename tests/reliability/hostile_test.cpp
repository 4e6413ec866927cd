// Hostile sizes, end to end through QM_Import and QM_Export: megabytes of
// one character, texts that end inside a comment, a quote or a block, a NUL
// inside the text, a hundred thousand rules, ten thousand selectors in one
// list, a megabyte in one value, UTF-16 and ANSI text cut at every length,
// document blocks cut at every length, the largest style table and the
// deepest based-on chain. Every call runs on a thread with a small stack,
// so recursion on the depth of the input would show; every output passes
// its validator (host_calls.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reliability/host_calls.h"
#include "reliability/samples.h"
#include "reliability/small_stack.h"

namespace qm::test {
namespace {

using R = StyleRecordBuilder;

constexpr std::size_t MEGABYTE = std::size_t(1) << 20;

std::string repeat(const std::string& piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

std::string numbered(const std::string& before, const std::string& after, std::size_t count, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i) out += separator;
        out += before + std::to_string(i) + after;
    }
    return out;
}

std::uint32_t recordCount(const Bytes& block) { return block.size() >= 16 ? loadU32(block.data() + 12) : 0; }

ImportResult importOnSmallStack(const Bytes& text) { return onSmallStack([&] { return hostImport(text); }); }
ImportResult importOnSmallStack(const std::string& css) { return onSmallStack([&] { return hostImportCss(css); }); }

TEST(HostileText, SizesAndEndings) {
    struct Case {
        const char* name;
        std::string css;
        ResultCode code;
        std::uint32_t records;  // expected on success
    };
    const std::string value(MEGABYTE, 'a');
    const std::string longest(32766, 'n');  // 2 * (32766 + 1) = 65534 bytes of name
    const Case cases[] = {
        {"a megabyte of {", std::string(MEGABYTE, '{'), FLT_ERR_GENERAL, 0},
        {"a megabyte of (", std::string(MEGABYTE, '('), FLT_ERR_GENERAL, 0},
        {"a megabyte of }", std::string(MEGABYTE, '}'), FLT_ERR_GENERAL, 0},
        {"a megabyte of ;", std::string(MEGABYTE, ';'), FLT_ERR_GENERAL, 0},
        {"a megabyte of controls", std::string(MEGABYTE, '\x01') + "p{color:red}", FLT_OK, 1},
        {"a megabyte of comment openers", repeat("/*", MEGABYTE / 2), FLT_ERR_GENERAL, 0},
        // Every other delimiter stays in the prelude, which makes a name too
        // long for nameBytes.
        {"a megabyte of html delimiters", repeat("<!--", MEGABYTE / 4) + "p { color: red }", FLT_OK, 0},
        {"nested at-rules", repeat("@media x { ", MEGABYTE / 11) + "p { color: red }", FLT_ERR_GENERAL, 0},
        {"unterminated comment", "p { color: red } /* " + value, FLT_OK, 1},
        {"unterminated quote", "p { font-family: \"" + value, FLT_OK, 1},
        {"unterminated block", "p { color: red; margin: " + repeat("1pt ", MEGABYTE / 4), FLT_OK, 1},
        {"unterminated prelude", "p { color: red } " + value, FLT_OK, 1},
        {"a megabyte value", "p { font-family: " + value + " }", FLT_OK, 1},
        {"a megabyte colour", "p { color: #" + value + " }", FLT_OK, 1},
        {"a megabyte shorthand", "p { font: " + repeat("bold ", MEGABYTE / 5) + "12pt Arial }", FLT_OK, 1},
        {"a megabyte selector", value + " { color: red }", FLT_OK, 0},  // its name does not fit nameBytes
        {"a megabyte of spaces", std::string(MEGABYTE, ' ') + "p { color: red }", FLT_OK, 1},
        {"a megabyte of rgb(", "p { color: " + repeat("rgb(", MEGABYTE / 4) + " }", FLT_OK, 1},
        {"100000 rules", numbered(".r", " { color: red }", 100000, "\n"), FLT_OK, 100000},
        {"100000 rules of one selector", repeat("p { margin-left: 1pt }\n", 100000), FLT_OK, 1},
        {"10000 selectors in a list", numbered("s", "", 10000, ", ") + " { color: red }", FLT_OK, 10000},
        {"10000 commas", std::string(10000, ',') + "{ color: red }", FLT_OK, 0},
        {"10000 declarations", "p { " + repeat("color: red; ", 10000) + "}", FLT_OK, 1},
        // The longest name nameBytes can count makes a record larger than
        // the staging buffer; one character more makes no record.
        {"longest names", longest + " { color: red } p { color: red } " + longest + "{ margin: 1pt } " + longest +
                              "x { color: red } q { color: red }", FLT_OK, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportResult r = importOnSmallStack(c.css);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.fault, "");
        if (r.code == FLT_OK) {
            EXPECT_EQ(recordCount(r.block), c.records);
        }
    }
}

// Custom properties built to make substitution work without end: each
// ends as documented (no value where a limit is hit) in about the time of
// reading its text, with the records of its rules.
TEST(HostileText, CustomProperties) {
    auto chain = [](const std::string& prefix, std::size_t count, bool closed) {
        std::string out = prefix + "0: " + (closed ? "var(" + prefix + std::to_string(count - 1) + ")" : "red") + ";";
        for (std::size_t i = 1; i < count; ++i)
            out += " " + prefix + std::to_string(i) + ": var(" + prefix + std::to_string(i - 1) + ");";
        return out;
    };
    // .r0 { property: var(--v0) } .r1 { property: var(--v1) } ...
    auto uses = [](const std::string& property, std::size_t count) {
        std::string out;
        for (std::size_t i = 0; i < count; ++i)
            out += ".r" + std::to_string(i) + " { " + property + ": var(--v" + std::to_string(i) + ") }\n";
        return out;
    };
    std::string doubling = "--a0: x;";
    for (int i = 1; i <= 40; ++i)
        doubling += " --a" + std::to_string(i) + ": var(--a" + std::to_string(i - 1) + ") var(--a" +
                    std::to_string(i - 1) + ");";
    const std::string big(10 * MEGABYTE, 'b');
    struct Case {
        const char* name;
        std::string css;
        std::uint32_t records;
    };
    const Case cases[] = {
        {"100000 properties in a chain",
         ":root { " + chain("--v", 100000, false) + " } p { color: blue; color: var(--v99999) } q { color: var(--v9) }", 3},
        {"a chain 10000 deep in one rule",
         "p { " + chain("--v", 10000, false) + " color: blue; color: var(--v9999) }", 1},
        {"a chain 10000 deep used from every depth",
         ":root { " + chain("--v", 10000, false) + " } " + uses("color", 10000),
         10001},
        {"a cycle through 1000 names", ":root { " + chain("--c", 1000, true) + " } p { color: blue; color: var(--c0) }", 2},
        {"a 10 MB value", ":root { --big: " + big + "; --two: var(--big) var(--big) } p { font-family: var(--two) }", 2},
        {"doubling to 2^40", ":root { " + doubling + " } p { font-family: var(--a40); margin: var(--a40) }", 2},
        {"doubling used by 100000 rules",
         ":root { " + doubling + " } " + numbered(".r", " { font-family: var(--a40) }", 100000, "\n"), 100001},
        {"a megabyte of var(", "p { color: " + repeat("var(", MEGABYTE / 4) + " }", 1},
        {"10000 properties that each bring in 8000 bytes",
         ":root { --big: " + std::string(8000, 'b') + "; " + numbered("--v", ": var(--big) x;", 10000, " ") + " } " +
             uses("font-family", 10000),
         10001},
        {"a megabyte of fallbacks", "p { color: " + repeat("var(--x, ", MEGABYTE / 9) + "red }", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportResult r = importOnSmallStack(c.css);
        EXPECT_EQ(r.code, FLT_OK);
        EXPECT_EQ(r.fault, "");
        EXPECT_EQ(recordCount(r.block), c.records);
    }
}

TEST(HostileText, NulEndsTheText) {
    const std::string css = "p { color: red }";
    Bytes ansi(css.begin(), css.end());
    ansi.push_back(0);
    const std::string more = "q { color: blue }";
    ansi.insert(ansi.end(), more.begin(), more.end());
    ansi.push_back(0);
    const ImportResult r = importOnSmallStack(ansi);
    EXPECT_EQ(r.code, FLT_OK);
    EXPECT_EQ(r.fault, "");
    EXPECT_EQ(recordCount(r.block), 1u);

    // A zero unit inside UTF-16 text ends it the same way.
    for (bool bigEndian : {false, true}) {
        Bytes wide = utf16Text(css, bigEndian);
        const Bytes rest = utf16Text(more, bigEndian);
        wide.insert(wide.end(), rest.begin() + 2, rest.end());  // without a second mark
        const ImportResult w = importOnSmallStack(wide);
        EXPECT_EQ(w.code, FLT_OK);
        EXPECT_EQ(w.fault, "");
        EXPECT_EQ(recordCount(w.block), 1u);
    }
}

// A UTF-16 text with a surrogate pair, lone surrogates of both kinds and
// characters the ANSI code page lacks, in both byte orders, cut after
// every byte. Each cut text ends in a zero unit where the host would put
// one (an odd cut leaves half a unit, which the zero bytes complete), in a
// buffer of exactly that size.
TEST(HostileText, Utf16CutAtEveryLength) {
    const std::u16string text = u"p.caf\u00e9 { font-family: \"Gr\u00fc\u00dfe \U0001F600\"; color: red }\n"
                                u"h1 \xD800, h2\xDC00 { margin: 1pt } \u4e2d { text-align: center } \xDBFF";
    for (bool bigEndian : {false, true}) {
        Bytes whole;
        auto put = [&](char16_t u) {
            whole.push_back(std::uint8_t(bigEndian ? u >> 8 : u));
            whole.push_back(std::uint8_t(bigEndian ? u : u >> 8));
        };
        put(0xFEFF);
        for (char16_t u : text) put(u);
        for (std::size_t n = 0; n <= whole.size(); ++n) {
            SCOPED_TRACE((bigEndian ? "big-endian, " : "little-endian, ") + std::to_string(n) + " bytes");
            Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(n));
            cut.insert(cut.end(), n % 2 ? 3 : 2, 0);
            const ImportResult r = importOnSmallStack(cut);
            EXPECT_EQ(r.fault, "");
            // No text; a byte that is no mark (ANSI, no rule); a mark and
            // what follows it.
            if (n == 0) {
                EXPECT_EQ(r.code, FLT_ERR_INPUT);
            } else {
                EXPECT_TRUE(r.code == FLT_OK || r.code == FLT_ERR_GENERAL) << r.code;
            }
            if (n == whole.size()) {
                EXPECT_EQ(recordCount(r.block), 4u);
            }
        }
    }
}

TEST(HostileText, AnsiCutAtEveryLength) {
    const std::string text = "<!-- @import \"x\"; p, q > r { font: bold 12pt/14pt \"Times New Roman\", serif; "
                             "border: 1pt solid } /* c */ td { padding: 2pt; display: table-cell } -->";
    for (std::size_t n = 0; n <= text.size(); ++n) {
        SCOPED_TRACE(std::to_string(n) + " bytes");
        const ImportResult r = importOnSmallStack(text.substr(0, n));
        EXPECT_EQ(r.fault, "");
        if (n == 0) {
            EXPECT_EQ(r.code, FLT_ERR_INPUT);
        } else {
            EXPECT_TRUE(r.code == FLT_OK || r.code == FLT_ERR_GENERAL) << r.code;
        }
    }
}

ExportResult exportOnSmallStack(const Bytes& document, Sink sink) {
    return onSmallStack([&] { return hostExport(document, sink); });
}

// Every prefix of a document block, in a block of exactly that size: the
// walk must never read past it. A prefix that stops short of the end of
// the last record is malformed (code 1); one that holds every record, with
// or without the bytes behind them, gives the whole text.
TEST(HostileDocument, CutAtEveryLength) {
    struct Case {
        std::string name;
        Bytes bytes;
        std::size_t endOfRecords;
    };
    std::vector<Case> cases;
    for (const Sample& s : sampleDocuments()) {
        if (s.name == "styles" || s.name == "entries") cases.push_back({s.name, s.bytes, s.bytes.size()});
    }
    // Named sections, a lead block and twenty bytes behind the records.
    DocumentBuilder trailing;
    trailing.add(R::paragraph(u"p")).add(R::character(u"em"));
    trailing.sections = {NamedSection{u"Sec", 2, Bytes(5, 1)}, NamedSection{u"Two", 2, Bytes(9, 2)}};
    trailing.lead1 = Bytes(3, 3);
    trailing.trailer = Bytes(20, 0);
    cases.push_back({"trailing bytes", trailing.bytes(), trailing.bytes().size() - trailing.trailer.size()});

    for (const Case& c : cases) {
        // One thread for all the lengths: starting one per call costs more
        // than the calls under Wine.
        struct Cut {
            ExportResult memory, file;
            bool filed = false;
        };
        const std::vector<Cut> cuts = onSmallStack([&] {
            std::vector<Cut> out;
            for (std::size_t n = 0; n <= c.bytes.size(); ++n) {
                const Bytes cut(c.bytes.begin(), c.bytes.begin() + std::ptrdiff_t(n));
                Cut one;
                one.memory = hostExport(cut, Sink::memory);
                // The file sink on every tenth length (each costs a file).
                one.filed = n % 10 == 0 || n == c.bytes.size();
                if (one.filed) one.file = hostExport(cut, Sink::file);
                out.push_back(std::move(one));
            }
            return out;
        });
        const std::string& whole = cuts.back().memory.text;
        ASSERT_EQ(cuts.back().memory.code, FLT_OK) << c.name;
        for (std::size_t n = 0; n < cuts.size(); ++n) {
            SCOPED_TRACE(c.name + ", " + std::to_string(n) + " bytes");
            const ResultCode expected = n >= c.endOfRecords ? FLT_OK : FLT_ERR_INPUT;
            EXPECT_EQ(cuts[n].memory.code, expected);
            EXPECT_EQ(cuts[n].memory.fault, "");
            if (expected == FLT_OK) {
                EXPECT_TRUE(cuts[n].memory.text == whole);
            }
            if (cuts[n].filed) {
                EXPECT_EQ(cuts[n].file.code, expected);
                EXPECT_EQ(cuts[n].file.fault, "");
                EXPECT_TRUE(cuts[n].file.text == cuts[n].memory.text);
            }
        }
    }
}

TEST(HostileDocument, LargestTableAndDeepestChain) {
    // As many records as styleCount can count, each based on the one before
    // it, with a name and a face name that differ from the parent's.
    DocumentBuilder chain;
    for (int i = 0; i < 0xFFFF; ++i) {
        const std::string name = "s" + std::to_string(i);
        chain.add(R::paragraph(std::u16string(name.begin(), name.end()))
                      .basedOn(std::int16_t(i < 0x7FFF ? i : i % 100))
                      .face(i % 2 ? "Arial" : "Georgia"));
    }
    const ExportResult r = exportOnSmallStack(chain.bytes(), Sink::memory);
    EXPECT_EQ(r.code, FLT_OK);
    EXPECT_EQ(r.fault, "");
    std::size_t rules = 0;
    for (std::size_t at = r.text.find("\r\n}\r\n"); at != std::string::npos; at = r.text.find("\r\n}\r\n", at + 5)) ++rules;
    EXPECT_EQ(rules, 0xFFFFu);

    // The longest name a record can hold, as a selector longer than the
    // text buffer, between two short ones, through both sinks.
    DocumentBuilder longName;
    longName.add(R::paragraph(u"a")).add(R::paragraph(std::u16string(32766, u'n'))).add(R::paragraph(u"b"));
    const ExportResult memory = exportOnSmallStack(longName.bytes(), Sink::memory);
    const ExportResult file = exportOnSmallStack(longName.bytes(), Sink::file);
    EXPECT_EQ(memory.code, FLT_OK);
    EXPECT_EQ(memory.fault, "");
    EXPECT_EQ(file.fault, "");
    EXPECT_TRUE(file.text == memory.text);
    EXPECT_NE(memory.text.find("\r\n}\r\n" + std::string(32766, 'n') + " {\r\n"), std::string::npos);

    // The same count claimed by a block far too short for it.
    DocumentBuilder claim;
    claim.add(R::paragraph(u"p"));
    claim.styleCount = 0xFFFF;
    const ExportResult short_ = exportOnSmallStack(claim.bytes(), Sink::memory);
    EXPECT_EQ(short_.code, FLT_ERR_INPUT);
    EXPECT_EQ(short_.fault, "");
}

// Lengths and counts that point far past the end of the block.
TEST(HostileDocument, LengthsThatPointFarAway) {
    auto base = [] {
        DocumentBuilder d;
        d.add(R::paragraph(u"p"));
        return d;
    };
    // The default section is named "Text": its dataLength is at 14 + 6 + 8.
    auto withSectionData = [&](std::uint32_t length) {
        Bytes b = base().bytes();
        storeU32(b.data() + 28, length);
        return b;
    };
    struct Case {
        const char* name;
        Bytes document;
    };
    DocumentBuilder sections = base(), offset = base(), entries = base(), entryCount = base(), leads = base(),
                    length = base(), names = base();
    sections.sectionCount = 0xFFFF;
    offset.sectionOffset = 0xFFFFFFFF;
    entries.entries = {Bytes(1)};
    entries.entryOffset = 0xFFFFFFF0;
    entryCount.entries = {Bytes(1)};
    entryCount.entryCount = 0xFFFF;
    leads.lead1Length = 0xFFFF;
    leads.lead2Length = 0xFFFF;
    length.records[0] = R::paragraph(u"p").recordLengthField(0xFFFFFFFF).bytes();
    names.records[0] = R::paragraph(u"p").nameBytesField(0xFFFF).bytes();
    const Case cases[] = {
        {"section data length", withSectionData(0xFFFFFFFF)},
        {"section data length to the end", withSectionData(0xFFFFFFF0)},
        {"section count", sections.bytes()},
        {"section offset", offset.bytes()},
        {"entry offset", entries.bytes()},
        {"entry count", entryCount.bytes()},
        {"lead lengths", leads.bytes()},
        {"record length", length.bytes()},
        {"name bytes", names.bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Sink sink : {Sink::memory, Sink::file}) {
            const ExportResult r = exportOnSmallStack(c.document, sink);
            EXPECT_EQ(r.code, FLT_ERR_INPUT);
            EXPECT_EQ(r.fault, "");
        }
    }
}

}  // namespace
}  // namespace qm::test
