// Benchmark input generators. A fixed linear congruential generator keeps
// every input the same from run to run.
#include "generate.h"

#include <cstdio>

#include "hostkit/doc_builder.h"
#include "hostkit/unicode.h"

namespace bench {

namespace {

// The state wraps modulo 2^32, and each draw moves it on, so adding, dropping or reordering a draw
// changes what is generated after it and with it the benchmark input.
struct Lcg {
    std::uint32_t state;
    std::uint32_t next() { return state = state * 1664525u + 1013904223u; }
    // Drops the low 8 bits, which repeat after short periods in a generator with a power-of-two
    // modulus. n must not be zero; the result lies in 0 to n - 1.
    std::uint32_t below(std::uint32_t n) { return (next() >> 8) % n; }
    template <class T, std::size_t N>
    const T& pick(const T (&items)[N]) { return items[below(N)]; }
};

const char* const kElements[] = {"div", "p", "a", "li", "ul", "span", "h1", "h2", "h3", "td", "th", "table", "nav", "button"};
const char* const kClasses[] = {"btn", "card", "nav-link", "container", "row", "col-md-6", "alert", "badge",
                                "dropdown-menu", "form-control", "list-group-item", "modal-header", "text-muted"};
const char* const kPseudo[] = {":hover", ":focus", ":active", ":first-child", ":last-child", ":not(.disabled)", "::before", ""};
const char* const kColors[] = {"#fff", "#212529", "rgb(13, 110, 253)", "rgb(25%,50%,75%)", "red", "transparent",
                               "#6c757d", "navy", "rgba(0,0,0,.125)", "buttonface"};
const char* const kDeclarations[] = {
    "margin: 0 auto", "padding: .375rem .75rem", "border: 1px solid #dee2e6", "font: bold 12px/1.5 Arial, sans-serif",
    "font-family: \"Helvetica Neue\", Arial", "font-size: 1rem", "line-height: 1.5", "display: block",
    "display: inline-block", "text-align: center", "text-decoration: none", "background: #f8f9fa url(x.png) no-repeat",
    "border-radius: .25rem", "list-style: none", "white-space: nowrap", "width: 100%", "height: auto",
    "position: relative", "top: 0", "left: 50%", "float: left", "vertical-align: middle", "font-weight: 400",
    "margin-bottom: 1rem", "border-top: 2px dashed rgb(0, 0, 0)", "page-break-inside: avoid", "z-index: 1000",
    "transition: color .15s ease-in-out", "-webkit-appearance: none", "color: inherit !important"};

// Appends one rule of 1 to 3 selectors and 2 to 7 declarations. A selector has a class, preceded
// by an element name in about two cases of three.
void appendRule(std::string& out, Lcg& rng) {
    int selectors = 1 + int(rng.below(3));
    for (int s = 0; s < selectors; ++s) {
        if (s) out += ", ";
        if (rng.below(3)) out += rng.pick(kElements);
        out += ".";
        out += rng.pick(kClasses);
        out += rng.pick(kPseudo);
    }
    out += " {\n";
    int declarations = 2 + int(rng.below(6));
    for (int d = 0; d < declarations; ++d) {
        out += "  ";
        if (rng.below(4) == 0) {
            out += rng.below(2) ? "color: " : "background-color: ";
            out += rng.pick(kColors);
        } else {
            out += rng.pick(kDeclarations);
        }
        out += ";\n";
    }
    out += "}\n";
}

}  // namespace

std::string frameworkSheet(std::size_t bytes) {
    Lcg rng{12345};
    std::string out;
    // The size is checked between whole pieces, so the sheet may run past bytes by part of the
    // last one; the extra 1024 covers that without a reallocation.
    out.reserve(bytes + 1024);
    out += "/*! a framework-like style sheet, generated */\n@charset \"UTF-8\";\n";
    while (out.size() < bytes) {
        // On average one piece in twelve is a comment, one a media block holding a single rule,
        // and ten are plain rules.
        switch (rng.below(12)) {
        case 0: out += "/* ---- section " + std::to_string(rng.below(100)) + " ---- */\n"; break;
        case 1:
            out += "@media (min-width: 768px) {\n";
            appendRule(out, rng);
            out += "}\n";
            break;
        default: appendRule(out, rng); break;
        }
    }
    return out;
}

// The running number makes the selectors differ, but 20 font sizes and 10 colours give just 200
// different blocks, so in larger sheets the declarations repeat, unlike those of distinctRecords.
std::string distinctSelectors(std::size_t count) {
    Lcg rng{777};
    std::string out;
    out.reserve(count * 96);
    for (std::size_t i = 0; i < count; ++i) {
        out += "style";
        out += std::to_string(i);
        out += " { font-size: ";
        out += std::to_string(8 + rng.below(20));
        out += "pt; color: ";
        out += rng.pick(kColors);
        out += "; margin: 2pt 4pt; text-align: center; }\n";
    }
    return out;
}

std::string distinctRecords(std::size_t count) {
    Lcg rng{4711};
    std::string out;
    out.reserve(count * 48);
    // Room for six digits and the closing zero; the mask below keeps the value within six digits.
    // Rule 1, for example, gets 40503, written as 009e37.
    char hex[8];
    for (std::size_t i = 0; i < count; ++i) {
        // Distinct colours for up to 2^24 rules: an odd multiple of i, modulo 2^24.
        std::snprintf(hex, sizeof hex, "%06x", unsigned((i * 40503u) & 0xFFFFFFu));
        out += ".c";
        out += std::to_string(i);
        out += " { color: #";
        out += hex;
        out += "; margin: ";
        out += std::to_string(rng.below(40));
        out += "px ";
        out += std::to_string(rng.below(40));
        out += "px }\n";
    }
    return out;
}

// The declarations come from a list of 30, so a long rule sets the same properties again and
// again.
std::string largeRule(std::size_t declarations) {
    Lcg rng{99};
    std::string out = "big {";
    out.reserve(declarations * 32);
    for (std::size_t i = 0; i < declarations; ++i) {
        out += rng.pick(kDeclarations);
        out += "; ";
    }
    out += "}\n";
    return out;
}

std::vector<std::uint8_t> document(std::size_t count) {
    using namespace qm;
    Lcg rng{4242};
    std::vector<std::vector<std::uint8_t>> records;
    records.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        bool paragraph = rng.below(3) != 0;
        // Counted from 1, style i can name just the styles before it, so the chains have no loops:
        // i = 5 gives 1 to 5, i = 40000 gives 1 to 30000. The cap keeps the number inside
        // std::int16_t, which ends at 32767. The first style gets 0.
        std::int16_t basedOn = i > 0 ? std::int16_t(1 + rng.below(std::uint32_t(i < 30000 ? i : 30000))) : 0;
        hostkit::BlockRecord r = hostkit::makeRecord(hostkit::widen("Style " + std::to_string(i)),
                                                paragraph ? STYLE_PARAGRAPH : STYLE_CHARACTER, basedOn);
        RecordView v = r.view();
        v.setFontHeight(std::int16_t(-(160 + 20 * rng.below(20))));
        v.setFontWeight(rng.below(2) ? 700 : 400);
        v.setItalic(std::uint8_t(rng.below(2)));
        const char* face = rng.below(2) ? "Arial" : "Times New Roman";
        // The closing zero is not copied, so the bytes after the name stay as makeRecord left
        // them.
        for (std::size_t k = 0; face[k]; ++k) v.faceNameBytes()[k] = std::uint8_t(face[k]);
        v.setTextColor(rng.next() & 0xFFFFFF);
        v.setCharMask(CHAR_FACE | CHAR_SIZE | CHAR_WEIGHT | CHAR_ITALIC | CHAR_TEXT_COLOR);
        if (paragraph) {
            // The draw fills the top two bits: 3 gives 0xC000, and with the fixed bit 0xC020.
            v.setParaFlags(std::uint16_t(rng.below(4) << 14 | 0x20));
            v.setLeftIndent(std::int16_t(rng.below(1440)));
            v.setSpaceAfter(std::int16_t(rng.below(240)));
            v.setLineSpacing(rng.below(2) ? 100 : std::uint16_t(0x8000 | 240));
            if (rng.below(4) == 0) {
                v.setFrameFlags(std::uint16_t(0x20 | (1 + rng.below(15))));
                v.setFrameWidth(15);
                v.setFrameDistance(40);
            }
            v.setListKind(std::uint16_t(1 + rng.below(7)));
            v.setBulletChar(0xB7);
        }
        // Moves the bytes out of r, so this has to follow the last setter called through v.
        records.push_back(std::move(r.bytes));
    }
    return hostkit::buildDocument(records);
}

}  // namespace bench
