// Real style sheets (tests/corpus/real) through the filter as
// the host uses it: every style the import makes is named after a selector
// of the sheet and its output block is valid; and a round trip (import,
// wrap the records in a document, export, import the CSS again) keeps every
// field the first import set and invents none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/record_fields.h"
#include "corpus/real_sheets.h"
#include "hostkit/block_reader.h"
#include "hostkit/doc_builder.h"
#include "hostkit/filter_api.h"
#include "hostkit/unicode.h"
#include "hostkit/validate.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;
namespace platform = qm::platform;

// The real sheets as their folder's README lists them (a listed sheet that
// is missing reads as empty text and fails the test that reads it), then
// sheets of our own written in their style (tests/corpus/sheets).
std::vector<fs::path> corpusSheets() {
    std::vector<fs::path> sheets;
    for (const qm::test::RealSheet& s : qm::test::listedRealSheets(QM_CORPUS_DIR)) sheets.push_back(s.path);
    std::sort(sheets.begin(), sheets.end());
    std::vector<fs::path> own;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(QM_OWN_SHEETS_DIR, ec))
        if (entry.path().extension() == ".css") own.push_back(entry.path());
    std::sort(own.begin(), own.end());
    sheets.insert(sheets.end(), own.begin(), own.end());
    return sheets;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// ---- An independent reading of the selector texts of a sheet ----------------

bool isCssSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string withoutComments(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "/*") == 0) {
            const std::size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 2;
            out += ' ';
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Skips a block from its "{" to the matching "}", quotes respected; returns
// the position behind it.
std::size_t skipBlock(const std::string& text, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            for (++i; i < text.size() && text[i] != c; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            return i + 1;
        }
    }
    return text.size();
}

// White space runs become one space, none at the ends, and none next to
// ">" or "+".
std::string normalised(const std::string& piece) {
    std::string out;
    bool pendingSpace = false;
    for (char c : piece) {
        if (isCssSpace(c)) {
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace && out.back() != '>' && out.back() != '+' && c != '>' && c != '+') out += ' ';
        pendingSpace = false;
        out += c;
    }
    return out;
}

// Every selector text of the sheet's style rules: at-rules (with their
// blocks, counted by braces) are skipped, preludes are cut at commas outside
// parentheses, brackets and quotes.
std::set<std::string> selectorTexts(const std::string& sheet) {
    const std::string text = withoutComments(sheet);
    std::set<std::string> names;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        int depth = 0;
        while (end < text.size() && !(depth == 0 && (text[end] == '{' || text[end] == ';' || text[end] == '}'))) {
            const char c = text[end];
            if (c == '(' || c == '[') ++depth;
            if ((c == ')' || c == ']') && depth > 0) --depth;
            ++end;
        }
        const std::string prelude = normalised(text.substr(pos, end - pos));
        if (end >= text.size()) break;
        if (text[end] != '{') {  // a statement at-rule, or a stray ";" or "}"
            pos = end + 1;
            continue;
        }
        pos = skipBlock(text, end);
        if (prelude.empty() || prelude[0] == '@') continue;
        std::string piece;
        depth = 0;
        char quote = 0;
        for (char c : prelude) {
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '(' || c == '[') {
                ++depth;
            } else if ((c == ')' || c == ']') && depth > 0) {
                --depth;
            } else if (c == ',' && depth == 0) {
                if (!normalised(piece).empty()) names.insert(normalised(piece));
                piece.clear();
                continue;
            }
            piece += c;
        }
        if (!normalised(piece).empty()) names.insert(normalised(piece));
    }
    return names;
}

bool isKeyframeStep(const std::string& name) {
    if (name == "from" || name == "to") return true;
    if (name.size() < 2 || name.back() != '%') return false;
    return std::all_of(name.begin(), name.end() - 1, [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

// ---- The filter as the host calls it -----------------------------------------

std::vector<std::uint8_t> takeBlock(platform::MemHandle h, std::size_t limit = SIZE_MAX) {
    std::vector<std::uint8_t> bytes;
    if (!h) return bytes;
    bytes.resize(std::min(platform::memSize(h), limit));
    if (!bytes.empty()) {
        std::memcpy(bytes.data(), platform::memLock(h), bytes.size());
        platform::memUnlock(h);
    }
    platform::memFree(h);
    return bytes;
}

std::uint16_t importText(std::string text, std::vector<std::uint8_t>& block) {
    text.append(4, '\0');
    platform::MemHandle out = nullptr;
    const std::uint16_t code = hostkit::filterApi().importCss(0, 0, text.data(), &out, 0, 0);
    block = takeBlock(code == 0 ? out : nullptr);
    return code;
}

std::uint16_t exportDocument(const std::vector<std::uint8_t>& document, std::string& css) {
    platform::MemHandle doc = platform::memAlloc(document.size());
    std::memcpy(platform::memLock(doc), document.data(), document.size());
    platform::memUnlock(doc);
    platform::MemHandle text = nullptr;
    std::uint32_t written = 0;
    const std::uint16_t code =
        hostkit::filterApi().exportCss(doc, platform::memoryOutputHandle(), &text, nullptr, &written);
    platform::memFree(doc);
    const std::vector<std::uint8_t> bytes = takeBlock(code == 0 ? text : nullptr, written);
    css.assign(bytes.begin(), bytes.end());
    return code;
}

// ---- Fields of the fixed part with their presence bits ------------------------

using Field = qm::RecordField;
constexpr const auto& kFields = qm::RECORD_FIELDS;

// What cannot survive by the rules of the two directions, by field, with
// the reason. Only these may come back different; nothing may come back
// invented.
const std::map<std::string, std::string> kLostByRule = {
    {"frameWidth", "the export writes frame widths in whole pixels"},
    {"frameDistance", "the import sets no frame distance for a paragraph style"},
    {"listKind", "list kind 1 (list-style-type none) is exported as no list declaration"},
};

// The paragraph fields every record starts with (widows 2, listField214 1)
// mean nothing to a character style, and its rule has no paragraph
// declarations to carry them.
const std::string kCharacterPara = "paragraph fields of a character style";

bool present(qm::RecordView v, const Field& f) {
    return ((f.mask == qm::FieldMask::paragraph ? v.paraMask() : v.charMask()) & f.bit) != 0;
}

std::uint32_t valueOf(qm::RecordView v, const Field& f) {
    const std::size_t size = qm::fieldBytes(f.type);
    if (size == 1) return v.u8(f.offset) & f.valueBits;
    if (size == 2) return v.u16(f.offset) & f.valueBits;
    if (size == 4) return v.u32(f.offset) & f.valueBits;
    std::uint32_t hash = 2166136261u;  // a face name, by its bytes
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ v.u8(f.offset + i)) * 16777619u;
    return hash;
}

std::uint32_t startValue(const Field& f) {
    if (f.meaning != qm::FieldMeaning::text) return f.unset;
    std::uint8_t zeros[qm::RECORD_FIXED_BYTES] = {};
    return valueOf(qm::RecordView(zeros), f);
}

std::string nameOf(const hostkit::BlockRecord& r) { return hostkit::narrow(r.nameWide); }

// The six characters a selector may not hold.
bool unexportable(const std::string& name) { return name.find_first_of("#{}/@\\") != std::string::npos; }

// ---- The tests ----------------------------------------------------------------

// Every sheet the list names is there, byte for byte as long as listed, and
// nothing unlisted is; and the own sheets are there too.
TEST(Corpus, SheetsArePresent) {
    EXPECT_EQ(qm::test::realSheetFaults(QM_CORPUS_DIR, qm::test::listedRealSheets(QM_CORPUS_DIR)), "");
    EXPECT_GT(corpusSheets().size(), qm::test::listedRealSheets(QM_CORPUS_DIR).size()) << QM_OWN_SHEETS_DIR;
}

// Needs the reader to skip at-rule blocks whole, to read control characters
// as white space and not to cut selectors at commas inside parentheses.
TEST(Corpus, EveryStyleIsASelectorOfItsSheet) {
    for (const fs::path& path : corpusSheets()) {
        SCOPED_TRACE(path.filename().string());
        const std::string sheet = readText(path);
        std::vector<std::uint8_t> block;
        ASSERT_EQ(importText(sheet, block), 0);
        EXPECT_EQ(hostkit::validateImportBlock(block.data(), block.size()), "");
        const hostkit::ImportBlock decoded = hostkit::decodeImportBlock(block.data(), block.size());
        ASSERT_TRUE(decoded.ok()) << decoded.error;
        const hostkit::ImportBlock* parsed = &decoded;
        const std::set<std::string> selectors = selectorTexts(sheet);
        std::size_t braces = 0, steps = 0, unknown = 0;
        std::string examples;
        for (const hostkit::BlockRecord& r : parsed->records) {
            const std::string name = nameOf(r);
            const bool brace = name.find('}') != std::string::npos, step = isKeyframeStep(name);
            const bool known = selectors.count(name) != 0;
            braces += brace;
            steps += step;
            unknown += !known;
            if ((brace || step || !known) && examples.size() < 300) examples += " [" + name + "]";
        }
        std::printf("[ corpus   ] %-26s %5zu styles, %zu selectors in the sheet\n", path.filename().string().c_str(),
                    parsed->records.size(), selectors.size());
        EXPECT_EQ(braces, 0u) << "names with \"}\":" << examples;
        EXPECT_EQ(steps, 0u) << "keyframe steps as styles:" << examples;
        EXPECT_EQ(unknown, 0u) << "names that are no selector of the sheet:" << examples;
    }
}

// Import, wrap in a document, export, import again: every field the first
// import set comes back with its value, and no field comes back with a
// value the first import did not give it (a field may come back at its
// start value, since paragraph styles are written whole). The fields of
// kLostByRule are counted and shown, not failed.
TEST(Corpus, RoundTripKeepsWhatTheRecordsHold) {
    for (const fs::path& path : corpusSheets()) {
        SCOPED_TRACE(path.filename().string());
        std::vector<std::uint8_t> first;
        ASSERT_EQ(importText(readText(path), first), 0);
        hostkit::ImportBlock decoded = hostkit::decodeImportBlock(first.data(), first.size());
        ASSERT_TRUE(decoded.ok()) << decoded.error;
        hostkit::ImportBlock* parsed = &decoded;
        std::vector<std::vector<std::uint8_t>> records;
        std::string refused;
        for (hostkit::BlockRecord& r : parsed->records) {
            records.push_back(r.bytes);
            if (refused.empty() && unexportable(nameOf(r))) refused = nameOf(r);
        }
        std::string css;
        const std::uint16_t code = exportDocument(hostkit::buildDocument(records), css);
        if (code == 11 && !refused.empty()) {
            std::printf("[ corpus   ] %-26s export skipped: style \"%s\" cannot be a selector (11)\n",
                        path.filename().string().c_str(), refused.c_str());
            continue;
        }
        ASSERT_EQ(code, 0);
        EXPECT_EQ(hostkit::validateCssText(css), "");
        if (css.empty()) {
            // Nothing written: then nothing may have been set either.
            for (hostkit::BlockRecord& r : parsed->records)
                for (const Field& f : kFields) EXPECT_FALSE(present(r.view(), f)) << nameOf(r) << ":" << f.name;
            std::printf("[ corpus   ] %-26s %5zu styles, none with a field the records hold\n",
                        path.filename().string().c_str(), parsed->records.size());
            continue;
        }
        std::vector<std::uint8_t> second;
        ASSERT_EQ(importText(css, second), 0);
        hostkit::ImportBlock decodedAgain = hostkit::decodeImportBlock(second.data(), second.size());
        ASSERT_TRUE(decodedAgain.ok()) << decodedAgain.error;
        hostkit::ImportBlock* again = &decodedAgain;
        std::map<std::string, hostkit::BlockRecord*> byName;
        for (hostkit::BlockRecord& r : again->records) byName[nameOf(r)] = &r;

        std::size_t set = 0, kept = 0;
        std::map<std::string, std::size_t> lostByRule, lost, invented;
        std::string examples;
        for (hostkit::BlockRecord& r : parsed->records) {
            std::string selector = nameOf(r);
            std::replace(selector.begin(), selector.end(), ' ', '_');
            const auto found = byName.find(selector);
            const qm::RecordView a = r.view();
            for (const Field& f : kFields) {
                const std::string field(f.name);
                const bool was = present(a, f);
                set += was;
                const bool characterPara =
                    r.view().styleKind() == qm::STYLE_CHARACTER && f.mask == qm::FieldMask::paragraph;
                if (found == byName.end()) {
                    if (was && characterPara)
                        ++lostByRule[kCharacterPara];
                    else if (was && ++lost[field] && examples.size() < 400)
                        examples += " " + selector + ":" + field;
                    continue;
                }
                const qm::RecordView b = found->second->view();
                const bool is = present(b, f);
                if (was && is && valueOf(a, f) == valueOf(b, f)) {
                    ++kept;
                } else if (was) {
                    const bool bodyBox = (selector == "body" || selector == "BODY") &&
                                         f.mask == qm::FieldMask::paragraph &&
                                         std::string_view("leftIndent rightIndent firstIndent spaceBefore spaceAfter")
                                                 .find(f.name) != std::string_view::npos;
                    if (characterPara) {
                        ++lostByRule[kCharacterPara];
                    } else if (bodyBox) {
                        ++lostByRule["body margins (the body style is written without margin and text-indent)"];
                    } else if (kLostByRule.count(field)) {
                        ++lostByRule[field];
                    } else {
                        ++lost[field];
                        if (examples.size() < 400) examples += " " + selector + ":" + field;
                    }
                } else if (is && valueOf(b, f) != startValue(f)) {
                    ++invented[field];
                    if (examples.size() < 400) examples += " +" + selector + ":" + field;
                }
            }
        }
        std::string summary;
        for (const auto& [name, n] : lostByRule) summary += " " + name + "=" + std::to_string(n);
        std::printf("[ corpus   ] %-26s %5zu styles, %zu of %zu fields survive; lost by rule:%s\n",
                    path.filename().string().c_str(), parsed->records.size(), kept, set,
                    summary.empty() ? " none" : summary.c_str());
        for (const auto& [name, n] : lost) ADD_FAILURE() << n << " lost: " << name;
        for (const auto& [name, n] : invented) ADD_FAILURE() << n << " invented: " << name;
        if (!lost.empty() || !invented.empty()) ADD_FAILURE() << "for example:" << examples;
    }
}

}  // namespace
