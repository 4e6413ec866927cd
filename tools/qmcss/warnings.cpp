// What becomes of each declaration, for the tool (see warnings.h).
#include "warnings.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <tuple>
#include <unordered_map>

#include "base/entry_tags.h"
#include "base/record_fields.h"
#include "base/result.h"
#include "css/diagnostics.h"
#include "css/kept_text.h"
#include "css/longhand_sink.h"
#include "css/parser.h"
#include "css/shorthand.h"
#include "model/tables.h"
#include "hostkit/block_reader.h"
#include "hostkit/unicode.h"
#include "import/text_decoding.h"
#include "platform/platform.h"

namespace qmcss {
namespace {

using qm::ReadReason;

// Measured on the ANSI text, before its conversion to UTF-8, so a message can hold more bytes than
// this.
constexpr std::size_t VALUE_SHOWN = 80;  // characters of a value a message shows

// ---- The text as the import decodes it -------------------------------------

struct Decoded {
    // Stays empty when the import refuses the text; the reader then gets an empty sheet and no
    // rule comes out of it.
    std::string ansi;      // the reader's text
    std::string decoding;  // how it was decoded
    // Both stay false for ANSI text and for text the import refuses; at most one of them is set.
    bool utf8 = false, utf16 = false;
    // Holds no byte-order mark, so lines and columns counted over it start at the first real
    // character.
    std::u16string wide;   // the characters before conversion, for UTF-8 and UTF-16 text
};

// Runs the import's own decoder and then works out from its result and the first bytes which way
// it went. The decoder gives back only the ANSI text; the characters before conversion are rebuilt
// here, because a character the code page lacks can no longer be told from the ANSI text.
Decoded decode(const std::vector<std::uint8_t>& bytes) {
    Decoded d;
    std::vector<std::uint8_t> text = bytes;
    // Four zeros end the text for a reader of bytes as well as one of 16-bit units, even after an
    // odd number of bytes. They also keep the looks at text[0] to text[2] below within bounds when
    // the input is empty.
    text.insert(text.end(), 4, 0);
    const char* raw = reinterpret_cast<const char*>(text.data());
    std::string converted;
    const char* ansi = nullptr;
    try {
        // The result may point into text or into converted, so both must live until it is copied
        // into d.ansi.
        ansi = qm::decodeCssText(raw, converted);
    } catch (const qm::FilterError&) {
        d.decoding = "none (the import refuses the text)";
        return d;  // the import fails on it too, and says so
    }
    d.ansi = ansi;
    // The pointers are compared, not the characters: getting its own input back means the decoder
    // converted nothing.
    if (ansi == raw) {
        d.decoding = "ANSI";
        return d;
    }
    // Converted by the import: UTF-16 behind its mark, or UTF-8.
    d.utf16 = text[0] == 0xFF && text[1] == 0xFE ? true : text[0] == 0xFE && text[1] == 0xFF;
    // The mark settles the byte order: FE FF puts the high byte first, FF FE the low one. The
    // bytes FE FF 00 41 and FF FE 41 00 both give the single unit 0x0041.
    if (d.utf16) {
        const bool big = text[0] == 0xFE;
        // Starts behind the two bytes of the mark. The zeros added above give a zero unit at the
        // latest there, which ends the loop as it ends the text.
        for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
            const auto unit = char16_t(big ? text[i] << 8 | text[i + 1] : text[i + 1] << 8 | text[i]);
            if (unit == 0) break;
            d.wide.push_back(unit);
        }
        d.decoding = "UTF-16 (byte-order mark)";
        return d;
    }
    // What was converted and has no UTF-16 mark can only be UTF-8, either behind its own mark or
    // named by @charset.
    d.utf8 = true;
    const bool mark = text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF;
    d.decoding = mark ? "UTF-8 (byte-order mark)" : "UTF-8 (@charset)";
    // Built from a C string, so the text ends at its first zero byte, as in the UTF-16 branch.
    d.wide = hostkit::fromUtf8(std::string(raw + (mark ? 3 : 0)));
    return d;
}

// Pads to four digits and grows beyond them when needed: U+00E9, but U+1F600.
std::string hexCode(char32_t c) {
    char out[16];
    std::snprintf(out, sizeof out, "U+%04X", unsigned(c));
    return out;
}

// Goes through UTF-16 because hostkit converts from there. Above U+FFFF a surrogate pair is
// needed: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give D83D and whose lower ten bits
// 0x200 give DE00.
std::string utf8Of(char32_t c) {
    std::u16string w;
    if (c > 0xFFFF) {
        w.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
        w.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
        w.push_back(char16_t(c));
    }
    return hostkit::toUtf8(w);
}

// Notes on the decoding: each character the ANSI code page lacks (once,
// where it first stands, with how often), and ANSI text whose bytes read as
// UTF-8.
std::vector<Note> encodingNotes(const Decoded& d, const std::vector<std::uint8_t>& bytes) {
    // The two kinds of note exclude each other: converted text is checked for characters the code
    // page lacks, unconverted text for bytes that look like UTF-8. Text the import refused takes
    // the second path, as neither flag is set.
    std::vector<Note> out;
    if (d.utf8 || d.utf16) {
        // Keyed by character, so a character that stands a thousand times gives one note with a
        // count instead of a thousand notes.
        std::map<char32_t, std::pair<std::size_t, Note>> lacking;
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < d.wide.size(); ++i) {
            char32_t c = d.wide[i];
            std::size_t units = 1;
            // Joins a surrogate pair into one character: D83D DE00 gives 0x10000 + 0xF400 + 0x200
            // = U+1F600. A surrogate without its partner stays a single unit and is tested as it
            // is.
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < d.wide.size() && d.wide[i + 1] >= 0xDC00 && d.wide[i + 1] < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (d.wide[i + 1] - 0xDC00);
                units = 2;
            }
            if (c >= 0x80) {
                char ansi[8];
                // Getting bytes is no proof that the code page has the character, since a
                // replacement gives bytes too. So the bytes are converted back, and the character
                // counts as held only if the same units return.
                const int n = qm::platform::wideToAnsi(d.wide.data() + i, int(units), ansi, sizeof ansi);
                char16_t back[4];
                const int m = n > 0 ? qm::platform::ansiToWide(ansi, n, back, 4) : 0;
                // The lengths are compared first, which keeps std::equal within the units of this
                // character. A conversion that gave nothing leaves m at 0 and so counts as
                // lacking.
                if (m != int(units) || !std::equal(back, back + m, d.wide.data() + i)) {
                    auto [it, fresh] = lacking.try_emplace(c);
                    if (fresh) {
                        // The offset stays 0 because this place is known in characters, not in the
                        // reader's text; summarise therefore must not match an encoding note with
                        // a declaration by its offset.
                        it->second.second = Note{"encoding", true, 0, line, column, {}, {}, {}, {}, {}, utf8Of(c)};
                    }
                    ++it->second.first;
                }
            }
            // Columns count characters: a surrogate pair advances the column by one, while the
            // index below skips both of its units.
            if (c == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
            i += units - 1;
        }
        // The messages are written only now, since how often a character stands is not known
        // before the whole text has been read.
        for (auto& [c, entry] : lacking) {
            Note n = entry.second;
            n.message = "character " + hexCode(c) + " '" + n.detail +
                        "' is not in the ANSI code page: the import reads the code page's default character in its place" +
                        (entry.first > 1 ? " (" + std::to_string(entry.first) + " times, the first here)" : "");
            out.push_back(std::move(n));
        }
        // The map gave the notes in the order of their code points; they are wanted in the order
        // of the text.
        std::stable_sort(out.begin(), out.end(),
                         [](const Note& a, const Note& b) { return a.line != b.line ? a.line < b.line : a.column < b.column; });
        return out;
    }
    // ANSI: bytes above 0x7F that all form UTF-8 sequences were most likely
    // meant as UTF-8.
    std::size_t first = SIZE_MAX, firstLength = 0, sequences = 0;
    // Walks the bytes as UTF-8 up to the first zero byte. One sequence that does not fit is enough
    // to return without a note, because the text is then taken as the ANSI it was read as.
    for (std::size_t i = 0; i < bytes.size() && bytes[i];) {
        const std::uint8_t c = bytes[i];
        if (c < 0x80) { ++i; continue; }
        // The lead byte tells the length: C3 starts two bytes, E2 three, F0 four. Any other byte
        // above 0x7F gets 0 and ends the check.
        const std::size_t length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        // C0 and C1 have the form of a two-byte lead but could only encode ASCII in too many
        // bytes, so they are refused as well. The length check keeps the loop below from reading
        // past the end.
        if (c < 0xC2 || length == 0 || i + length > bytes.size()) return out;
        for (std::size_t k = 1; k < length; ++k)
            if ((bytes[i + k] & 0xC0) != 0x80) return out;
        // The first sequence gives the note its place and its sample; the others are only counted.
        if (first == SIZE_MAX) { first = i; firstLength = length; }
        ++sequences;
        i += length;
    }
    // Pure ASCII reads the same either way, so there is nothing to tell.
    if (!sequences) return out;
    std::size_t line = 1, column = 1;
    // Here columns count bytes, as this text was never converted to characters.
    for (std::size_t i = 0; i < first; ++i) {
        if (bytes[i] == '\n') { ++line; column = 1; } else { ++column; }
    }
    const std::string seq(bytes.begin() + std::ptrdiff_t(first), bytes.begin() + std::ptrdiff_t(first + firstLength));
    // The sample's bytes as hex pairs with a space between them, such as C3 A9. The sample is
    // shown in both readings, so that a person can see which one was meant.
    std::string hex;
    for (unsigned char b : seq) {
        char h[4];
        std::snprintf(h, sizeof h, "%02X", unsigned(b));
        hex += (hex.empty() ? "" : " ") + std::string(h);
    }
    Note n{"encoding", true, first, line, column, {}, {}, {}, {}, {}, {}};
    n.message = "the text is read as ANSI, but its bytes above 0x7F are UTF-8 (" + std::to_string(sequences) +
                " characters; bytes " + hex + " are '" + seq + "' in UTF-8, '" + hostkit::ansiToUtf8(seq) +
                "' as ANSI): give it a byte-order mark or a first rule @charset \"UTF-8\";";
    out.push_back(std::move(n));
    return out;
}

// ---- What the reader reads ------------------------------------------------

struct RawNote {
    // Owns copies of the strings the reader hands over, as the notes are turned into messages only
    // after the reading has ended.
    ReadReason reason;
    std::size_t offset, line, column;
    std::string selector, property, value, shorthand, detail;
};

// Records the reading as it happens: rule() opens a rule, selector() and declaration() add to the
// last one, and a note can take that rule away again. It writes straight into the vectors and
// counts of its caller, which must outlive it. What it leaves in rules is then completed by
// resolveKeptText and classify.
class Collect final : public qm::ReadObserver {
public:
    Collect(std::vector<Rule>& rules, std::vector<RawNote>& notes, qm::ReadCounts& counts)
        : rules_(rules), notes_(notes), counts_(counts) {}
    void note(const qm::ReadNote& n) override {
        notes_.push_back(RawNote{n.reason, n.offset, n.line, n.column, std::string(n.selector), std::string(n.property),
                                 std::string(n.value), std::string(n.shorthand), std::string(n.detail)});
        // An unknown property comes as a note, not through declaration(), so its declaration is
        // made here. Otherwise it would be missing from the totals and its note would find no
        // declaration at its offset.
        if (n.reason == ReadReason::UNKNOWN_PROPERTY) {
            // The reader reads the pair and keeps nothing of it.
            Declaration read;
            read.offset = n.offset;
            read.line = n.line;
            read.column = n.column;
            read.name = std::string(n.property);
            read.value = std::string(n.value);
            read.important = false;
            // With no longhands classify passes the declaration over, and its reason comes from
            // the note.
            read.longhands = 0;
            add(std::move(read));
        } else if ((n.reason == ReadReason::EMPTY_BLOCK || n.reason == ReadReason::NO_BLOCK) && open_) {
            // The prelude just read makes no rule.
            rules_.pop_back();
            // Closing it as well keeps a second such note from removing the rule before it, and
            // makes selectors and declarations count for nothing until rule() is called again.
            open_ = false;
        }
    }
    void rule() override {
        rules_.emplace_back();
        open_ = true;
    }
    void selector(std::string_view text) override {
        if (open_) rules_.back().selectors.emplace_back(text);
    }
    void declaration(const qm::ReadDeclaration& d) override {
        std::string_view value = d.value;
        // Trailing white space would show in messages and in the text that is probed.
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\n' || value.back() == '\r'))
            value.remove_suffix(1);
        Declaration read;
        read.offset = d.offset;
        read.line = d.line;
        read.column = d.column;
        read.name = std::string(d.name);
        read.value = std::string(value);
        read.important = d.important;
        read.longhands = d.longhands;
        read.custom = qm::isCustomPropertyName(d.name);
        // Only a declaration that gave no longhands and is no custom property can be kept as text.
        // It is then up to resolveKeptText to give it longhands or a reason for being dropped.
        read.keptText = !read.custom && d.longhands == 0 && qm::keptAsText(d.name, value);
        add(std::move(read));
    }
    void finished(const qm::ReadCounts& c) override { counts_ = c; }

private:
    void add(Declaration d) {
        // A declaration outside an open rule has no selectors to be probed under, so it is not
        // recorded.
        if (!open_) return;
        rules_.back().declarations.push_back(std::move(d));
    }
    std::vector<Rule>& rules_;
    std::vector<RawNote>& notes_;
    qm::ReadCounts& counts_;
    bool open_ = false;  // rules_.back() is the rule being read
};

// ---- What the record holds --------------------------------------------------

// A record's facts: each present field and each entry, by name, with its
// bytes.
using Facts = std::map<std::string, std::string>;

// With ok false the import gave no readable record and facts is empty. Callers must look at ok
// before they compare, or two failed probes would seem to be equal records.
struct Probe {
    Facts facts;
    std::string face;  // the ANSI face name, when one is stored
    bool ok = false;
};

// Turns an imported block into facts that can be compared by name. Only the first record is read,
// which is enough as the probes import one rule with one selector.
Probe probeOf(const std::vector<std::uint8_t>& block) {
    Probe p;
    hostkit::ImportBlock b = hostkit::decodeImportBlock(block.data(), block.size(), hostkit::BlockCheck::structure);
    if (!b.ok() || b.records.empty()) return p;
    p.ok = true;
    hostkit::BlockRecord& r = b.records[0];
    qm::RecordView v = r.view();
    // Present in every readable record, whatever was declared; classify leaves it out when it
    // looks for what a declaration added.
    p.facts["kind"] = std::to_string(v.styleKind());
    for (const qm::RecordField& f : qm::RECORD_FIELDS) {
        const std::uint32_t mask = f.mask == qm::FieldMask::character ? v.charMask() : v.paraMask();
        // The mask decides whether a field is present, so bytes under a clear bit are no fact,
        // whatever they hold.
        if (!(mask & f.bit)) continue;
        const std::uint8_t* at = r.bytes.data() + f.offset;
        // The raw bytes are kept, not a readable value, so that no difference is lost through
        // rounding or formatting.
        p.facts[std::string(f.name)] = std::string(at, at + qm::fieldBytes(f.type));
        // A face name may fill its field without a closing zero, hence the limit as well as the
        // test for zero.
        if (f.name == "faceName")
            for (std::size_t i = 0; i < qm::FACE_NAME_BYTES && at[i]; ++i) p.face.push_back(char(at[i]));
    }
    // Counts entries of one name so that repeated ones stay apart: the first keeps its plain name
    // and the second gets " #2". Without this a later entry would overwrite the fact of an earlier
    // one.
    std::map<std::string, int> seen;
    for (const hostkit::BlockEntry& e : r.entries) {
        const qm::EntryTagInfo* info = qm::entryTagInfo(e.tag);
        std::string name = "entry " + (info ? std::string(info->name) : std::to_string(e.tag));
        if (seen[name]++) name += " #" + std::to_string(seen[name]);
        // An entry without a value reads the same here as one whose value is 0.
        std::string value = std::to_string(e.code) + "/" + std::to_string(e.value.value_or(0));
        // All of the cell's values go into the one fact, so a change of a single border or padding
        // makes the entry differ.
        if (e.cell) {
            const qm::CellBlock& c = *e.cell;
            for (int k = 0; k < 4; ++k) value += "/" + std::to_string(c.cellBorder[k]) + "," + std::to_string(c.cellPadding[k]);
            value += "/" + std::to_string(c.cellColor) + "/" + std::to_string(c.cellVAlign) + "/" + std::to_string(c.cellMask);
        }
        p.facts[name] = value;
    }
    return p;
}

// Imports one declaration under one selector, and the selector without
// it, and tells which facts the declaration adds.
class Prober {
public:
    // Keeps a reference, so the import function must outlive the prober.
    explicit Prober(const ImportText& import) : import_(import) {}

    // Not kept: a sheet's declarations rarely repeat under one selector,
    // and a large sheet has hundreds of thousands.
    Probe probe(const std::string& css) { return probeOf(import_(css)); }

    // What every kept style of this selector holds whatever its
    // declarations: the facts that three declarations of unrelated fields
    // agree on.
    const Facts& defaults(const std::string& selector) {
        // Cached per selector, since finding the defaults takes three imports and classify asks
        // again for each declaration of a rule.
        auto it = defaults_.find(selector);
        if (it != defaults_.end()) return it->second;
        // These must set different fields. A field two of them did not share is removed by the
        // comparison below; one set alike by all three would be mistaken for a default.
        static const char* const kUnrelated[] = {"color:#010203", "font-style:italic", "font-weight:bold"};
        Facts common;
        bool firstProbe = true;
        for (const char* decl : kUnrelated) {
            const Probe p = probe(selector + "{" + decl + "}");
            // A probe without a record has no say. If all three fail the defaults are empty, and
            // every fact but the kind is then credited to the declaration.
            if (!p.ok) continue;
            if (firstProbe) {
                common = p.facts;
                firstProbe = false;
                continue;
            }
            // Keeps what both records hold with the same bytes. The colour of the first probe, for
            // example, goes as soon as the italic one lacks it or has another. erase returns the
            // next element, so the loop can remove while it walks.
            for (auto f = common.begin(); f != common.end();) {
                auto o = p.facts.find(f->first);
                f = o == p.facts.end() || o->second != f->second ? common.erase(f) : std::next(f);
            }
        }
        // The reference stays good when further selectors are added, as an unordered_map does not
        // move its elements when it grows.
        return defaults_.emplace(selector, std::move(common)).first->second;
    }

private:
    const ImportText& import_;
    std::unordered_map<std::string, Facts> defaults_;
};

// Changes ASCII letters only and does not depend on the locale, so ANSI bytes above 0x7F stay as
// they are.
std::string lower(std::string s) {
    for (char& c : s) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return s;
}

// The pieces of a value between its top-level commas, trimmed.
std::vector<std::string> commaPieces(const std::string& value) {
    // Commas inside quotes or parentheses do not split: "A, B", serif gives two pieces, the first
    // with its quotes still on. There is at least one piece, an empty one for an empty value, so
    // callers may take index 0.
    std::vector<std::string> out;
    std::string piece;
    char quote = 0;
    int depth = 0;
    for (char c : value) {
        // Within quotes only the same quote character counts, so a parenthesis or the other quote
        // there changes nothing.
        if (quote) { if (c == quote) quote = 0; }
        else if (c == '"' || c == '\'') quote = c;
        else if (c == '(') ++depth;
        else if (c == ')') --depth;
        else if (c == ',' && depth == 0) { out.push_back(piece); piece.clear(); continue; }
        piece.push_back(c);
    }
    out.push_back(piece);
    for (std::string& p : out) {
        const std::size_t b = p.find_first_not_of(" \t\r\n\f");
        p = b == std::string::npos ? std::string() : p.substr(b, p.find_last_not_of(" \t\r\n\f") - b + 1);
    }
    return out;
}

std::string trimmed(const std::string& s) {
    const std::size_t b = s.find_first_not_of(" \t\r\n\f");
    return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(" \t\r\n\f") - b + 1);
}

std::string unquoted(const std::string& s) {
    // The length test keeps a lone quote character, which would otherwise pass as its own closing
    // quote.
    if (s.size() >= 2 && (s[0] == '"' || s[0] == '\'') && s.back() == s[0]) return s.substr(1, s.size() - 2);
    return s;
}

// The longhands the reader makes of a declaration, as "name: value".
class Longhands final : public qm::DeclarationSink {
public:
    // Both strings are copied because the value comes as a view. An id without a name is listed as
    // "?" so that the count of longhands stays right.
    void add(qm::PropertyId id, std::string_view value) override {
        const char* name = qm::propertyNameById(id);
        list.emplace_back(std::string(name ? name : "?"), std::string(value));
    }
    std::vector<std::pair<std::string, std::string>> list;
};

// The family of a longhand: its name without the side (border-color for
// border-top-color).
std::string familyOf(std::string name) {
    // Removes the first side that is found: border-top-color becomes border-color and margin-left
    // becomes margin, while font-size stays whole and is a family of its own.
    for (const char* side : {"-top", "-right", "-bottom", "-left"})
        if (const std::size_t at = name.find(side); at != std::string::npos) return name.erase(at, std::strlen(side));
    return name;
}

// The longhands of a shorthand that the record would hold nothing of: a
// longhand is one when the record with it alone of its family is the
// record with none of its family. A family all of whose longhands are such
// is named as one (border-color).
std::string unheldLonghands(const Declaration& d, const std::string& value, const std::string& selector, Prober& prober) {
    // Splits the declaration with the reader's own shorthand code and then imports the pieces:
    // once without each family and once for each member put back alone. This tells apart what
    // classify cannot see, namely a shorthand that is stored but loses some of its longhands on
    // the way.
    Longhands longhands;
    qm::LonghandSink sink(longhands);
    qm::dispatchDeclaration(sink, d.name, value);
    const auto& list = longhands.list;
    // With a single longhand the answer is the one classify already has for the whole declaration.
    if (list.size() < 2) return {};
    const std::string important = d.important ? " !important" : "";
    // The record of the longhands outside family, and of one of it (k).
    auto block = [&](const std::string& family, std::size_t k) {
        // Writes the longhands as one rule, with !important on each if the declaration had it. No
        // index equals SIZE_MAX, so passing that as k leaves the whole family out.
        std::string css = selector + "{";
        for (std::size_t i = 0; i < list.size(); ++i)
            if (familyOf(list[i].first) != family || i == k) css += list[i].first + ":" + list[i].second + important + ";";
        return css + "}";
    };
    // Kept in the order of the longhands rather than sorted, so the message names them in that
    // order.
    std::vector<std::string> families;
    for (const auto& l : list)
        if (std::find(families.begin(), families.end(), familyOf(l.first)) == families.end()) families.push_back(familyOf(l.first));
    std::string out;
    for (const std::string& family : families) {
        const Probe without = prober.probe(block(family, SIZE_MAX));
        // Without a record to compare with, nothing can be said about this family.
        if (!without.ok) continue;
        std::vector<std::string> none;
        std::size_t members = 0;
        for (std::size_t k = 0; k < list.size(); ++k) {
            if (familyOf(list[k].first) != family) continue;
            ++members;
            // The member is tried without its siblings, because a sibling that sets the same field
            // would hide whether this one has any effect.
            const Probe with = prober.probe(block(family, k));
            if (with.ok && with.facts == without.facts) none.push_back(list[k].first);
        }
        // If none of four border colours changes the record, the message says border-color once
        // instead of four names. A family of one keeps the full name of its longhand.
        if (members > 1 && none.size() == members) none = {family};
        for (const std::string& n : none) out += (out.empty() ? "" : ", ") + n;
    }
    return out;
}

// Sets the state, fields and unheld part of each declaration the reader
// kept.
void classify(std::vector<Rule>& rules, Prober& prober) {
    // Imports each kept declaration alone under each selector of its rule and takes the facts that
    // differ from that selector's defaults as what it stores. No difference under any selector
    // means the record has no form for it. resolveKeptText must have run before, since a var()
    // declaration has no longhands until then.
    for (Rule& rule : rules) {
        for (Declaration& d : rule.declarations) {
            // Dropped declarations and custom properties have nothing to probe and keep the state
            // they were made with.
            if (d.longhands == 0) continue;
            // A declaration holding var() is probed with the text its
            // substitution gave, which reads as if written in its place.
            const std::string& text = d.keptText ? d.substituted : d.value;
            // The union over all selectors: a field stored under one of them is enough to call the
            // declaration stored.
            std::set<std::string> fields;
            std::string face;
            for (const std::string& selector : rule.selectors) {
                const Facts& base = prober.defaults(selector);
                // The !important is put back because the stored value no longer includes it.
                const Probe p = prober.probe(selector + "{" + d.name + ":" + text + (d.important ? " !important" : "") + "}");
                for (const auto& [name, value] : p.facts) {
                    auto b = base.find(name);
                    // A value equal to the selector's default does not count as stored, since the
                    // record would hold it without the declaration too.
                    if (name != "kind" && (b == base.end() || b->second != value)) fields.insert(name);
                }
                // When several selectors store a face, the last one is taken.
                if (!p.face.empty()) face = p.face;
            }
            d.fields.assign(fields.begin(), fields.end());
            d.state = fields.empty() ? State::unheld : State::stored;
            // A list of families: the record holds one face.
            if (!face.empty() && fields.count("faceName")) {
                // The family the face came from (the first, when the face is
                // what a generic family stands for); the others have no form.
                const std::vector<std::string> pieces = commaPieces(text);
                // Stays at the first piece when no piece matches the stored face.
                std::size_t held = 0;
                for (std::size_t k = 0; k < pieces.size(); ++k) {
                    const std::string family = lower(trimmed(unquoted(pieces[k]))), stored = lower(trimmed(face));
                    // Compares the end of the piece, not the whole, so that the first piece of a
                    // font shorthand matches too: 'bold 12pt Arial' ends in the stored 'Arial'.
                    // Case, outer quotes and surrounding blanks do not count.
                    if (family.size() >= stored.size() && family.compare(family.size() - stored.size(), stored.size(), stored) == 0) {
                        held = k;
                        break;
                    }
                }
                // Empty when there was a single family, and then no note about lost families is
                // made.
                std::string rest;
                for (std::size_t k = 0; k < pieces.size(); ++k)
                    if (k != held) rest += (rest.empty() ? "" : ", ") + pieces[k];
                d.unheld = rest;
                d.face = face;
            }
            // Only the first selector is asked, which keeps the number of imports down: each
            // family and each longhand already costs one.
            if (d.state == State::stored && !rule.selectors.empty())
                d.unheldParts = unheldLonghands(d, text, rule.selectors.front(), prober);
        }
    }
}

// ---- Notes ------------------------------------------------------------------

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// A value as a message shows it: cut to about VALUE_SHOWN characters.
std::string shown(const std::string& ansi) {
    // A longer text is cut to 77 bytes and three dots, 80 in all. The cut is made before the
    // conversion, so it cannot fall inside a UTF-8 sequence.
    if (ansi.size() <= VALUE_SHOWN) return hostkit::ansiToUtf8(ansi);
    return hostkit::ansiToUtf8(ansi.substr(0, VALUE_SHOWN - 3)) + "...";
}

// Why a longhand's value was dropped, after the declaration's words.
std::string dropWhy(const RawNote& n) {
    // Gives an empty string for a reason that drops no single value; resolveKeptText then leaves
    // the "and" part out of its message.
    const std::string detail = shown(n.detail);
    switch (n.reason) {
    case ReadReason::UNSUPPORTED_PROPERTY: return n.property + " is never stored";
    case ReadReason::UNIT: return "unit " + quoted(detail) + " is not one of % cm em in mm pt px pc rem";
    case ReadReason::UNITLESS_NUMBER: return "a number without a unit is no length here";
    case ReadReason::COLOR_SYNTAX: return "colour " + quoted(detail) + " is not read";
    case ReadReason::KEYWORD: return n.property + " does not take " + quoted(detail);
    case ReadReason::FUNCTION: return detail + " is not evaluated";
    case ReadReason::CASCADE_KEYWORD: return quoted(detail) + " is no value here";
    case ReadReason::VALUE: return "the value is not taken";
    default: return {};
    }
}

// The words of a note of the reader; longhands are the longhands of a
// shorthand the note stands for (empty when it is about the declaration
// itself).
std::string readerMessage(const RawNote& n, const Declaration* d, const std::vector<std::string>& longhands) {
    // A note about a longhand names the shorthand that was written, as that is what the person
    // finds in the sheet.
    const std::string declName = !n.shorthand.empty() ? n.shorthand : n.property;
    // The declaration's value is the full text; the note's own value serves only when no
    // declaration was found.
    const std::string declValue = d ? d->value : n.value;
    const std::string decl = quoted(hostkit::ansiToUtf8(declName) + ": " + shown(declValue));
    switch (n.reason) {
    case ReadReason::AT_RULE: return "at-rule " + n.detail + " skipped whole: " + quoted(shown(n.value));
    case ReadReason::UNKNOWN_PROPERTY: return "unknown property " + quoted(hostkit::ansiToUtf8(n.property)) + " dropped";
    case ReadReason::SHORTHAND:
        return "shorthand " + decl + " dropped whole: no word of it gives a longhand" +
               (n.detail.empty() ? "" : " (" + n.detail + ")");
    case ReadReason::IMPORTANT: return decl + " !important honoured: later normal declarations do not replace it";
    case ReadReason::EXPORT_NAME:
        return "style " + quoted(shown(n.value)) + " holds " + quoted(shown(n.detail)) + ": an export of it fails (error 11)";
    case ReadReason::EMPTY_BLOCK: return "rule " + quoted(shown(n.selector)) + " dropped: its block is empty";
    case ReadReason::NO_SELECTOR: return "block dropped: no selector in front of it";
    case ReadReason::NO_BLOCK: return quoted(shown(n.selector)) + " dropped: no block follows it";
    case ReadReason::SYNTAX: return quoted(shown(n.value)) + " dropped: no 'name: value' pair";
    case ReadReason::CHARS_DROPPED: return decl + " read with " + quoted(shown(n.detail)) + " removed";
    default: break;
    }
    // A value dropped: the whole declaration, or some longhands of it.
    std::string which;
    // Without a declaration to ask, the loss is told as if it were the whole.
    const bool whole = !d || d->longhands == 0;
    if (!n.shorthand.empty()) {
        // When the whole declaration is gone a list of its longhands adds nothing. When some were
        // kept, the list tells which ones were lost.
        if (whole && longhands.size() > 1) which = "";
        else for (const std::string& l : longhands) which += (which.empty() ? "" : ", ") + l;
    }
    return decl + (which.empty() ? "" : " (" + which + ")") + " dropped: " + dropWhy(n);
}

// Tells whether a note's offset may be looked up among the declarations. The reasons named here
// concern a rule, an at-rule, a style or a piece of text that made no declaration.
bool aboutDeclaration(ReadReason r) {
    return r != ReadReason::AT_RULE && r != ReadReason::EXPORT_NAME && r != ReadReason::EMPTY_BLOCK &&
           r != ReadReason::NO_SELECTOR && r != ReadReason::NO_BLOCK && r != ReadReason::SYNTAX;
}

// Converts the reader's ANSI strings to UTF-8, which the JSON library needs for its output. The
// message is taken as it is and must have been built from converted text.
Note fromRaw(const RawNote& n, std::string message) {
    return Note{qm::readReasonName(n.reason), qm::readReasonDrops(n.reason), n.offset, n.line, n.column, std::move(message),
                hostkit::ansiToUtf8(n.selector), hostkit::ansiToUtf8(n.property), hostkit::ansiToUtf8(n.value),
                hostkit::ansiToUtf8(n.shorthand), hostkit::ansiToUtf8(n.detail)};
}

// ---- Custom properties and var() -------------------------------------------

// What the resolution of each name made of the declarations it kept as
// text, by the name, the property and the text as written (the resolution
// tells no place).
class Resolutions final : public qm::ResolutionObserver {
public:
    // Three cases matter to resolveKeptText: not substituted (ok false), substituted and stored
    // (longhands above 0), and substituted but turned away by the value check (ok true, longhands
    // 0).
    struct Outcome {
        bool ok = false;  // substituted; otherwise why and customName tell what failed
        std::string text;
        std::size_t longhands = 0;
        qm::Unresolved why = qm::Unresolved::UNDEFINED;
        std::string customName;
    };
    using Key = std::tuple<std::string, qm::PropertyId, std::string>;

    // Must come before the outcomes of a name, since the calls below carry no name and use this
    // one in their key.
    void resolving(std::size_t, std::string_view name) override { name_ = name; }
    void substituted(std::size_t index, qm::PropertyId id, std::string_view written, std::string_view text,
                     std::size_t longhands) override {
        if (index == ROOT) return;  // the root's font size; the root's rules are resolved under their own names too
        Outcome& o = got[{name_, id, std::string(written)}];
        // Replaces whatever was there, a failure included: the same text may stand several times
        // under one name, and one success is enough.
        o = Outcome{true, std::string(text), longhands, {}, {}};
    }
    void unresolved(std::size_t index, qm::PropertyId id, std::string_view written, qm::Unresolved why,
                    std::string_view customName) override {
        if (index == ROOT) return;
        auto [it, fresh] = got.try_emplace(Key{name_, id, std::string(written)});
        // A failure may replace a failure but not a success, so the order in which the outcomes
        // arrive does not matter for ok.
        if (fresh || !it->second.ok) it->second = Outcome{false, {}, 0, why, std::string(customName)};
    }
    std::map<Key, Outcome> got;

private:
    std::string name_;
};

// The first note of the reader that drops something.
class FirstDrop final : public qm::ReadObserver {
public:
    void note(const qm::ReadNote& n) override {
        // Later drops are ignored, as one reason is enough to explain why a substituted text came
        // to nothing.
        if (found || !qm::readReasonDrops(n.reason)) return;
        found = true;
        first = RawNote{n.reason, n.offset, n.line, n.column, std::string(n.selector), std::string(n.property),
                        std::string(n.value), std::string(n.shorthand), std::string(n.detail)};
    }
    bool found = false;
    RawNote first{};
};

// Why a declaration could not be substituted, in words.
std::string unresolvedWords(qm::Unresolved why, const std::string& custom) {
    const std::string name = quoted(hostkit::ansiToUtf8(custom));
    switch (why) {
    case qm::Unresolved::UNDEFINED: return "custom property " + name + " is not defined and its var() has no fallback";
    case qm::Unresolved::CYCLE: return "custom property " + name + " refers to itself";
    case qm::Unresolved::TOO_DEEP:
        return "var() nests more than " + std::to_string(qm::MOST_VAR_LEVELS) + " levels deep at " + name;
    case qm::Unresolved::TOO_LONG:
        return "the substitution of " + name + " is longer than " + std::to_string(qm::LONGEST_SUBSTITUTION) + " bytes";
    case qm::Unresolved::SYNTAX: return "a var() is not var(--name) or var(--name, fallback)";
    }
    return {};
}

// Gives each declaration holding var() what its substitution made of it:
// the text and its longhands, to be classified as any other declaration;
// or the reason it is dropped, with the words of its warning.
void resolveKeptText(std::vector<Rule>& rules, const std::string& ansi) {
    // Resolving goes through the whole sheet a second time, so it is skipped when no declaration
    // needs it.
    bool any = false;
    for (const Rule& r : rules)
        for (const Declaration& d : r.declarations) any = any || d.keptText;
    if (!any) return;
    Resolutions resolutions;
    qm::observeResolution(ansi.c_str(), resolutions);
    for (Rule& rule : rules) {
        for (Declaration& d : rule.declarations) {
            if (!d.keptText) continue;
            const std::string decl = quoted(hostkit::ansiToUtf8(d.name) + ": " + shown(d.value));
            // Outcomes are kept by property id, so a name without an id could not be looked up; it
            // is told as an unknown property instead.
            const qm::PropertyId id = qm::propertyIdByName(d.name);
            if (id == qm::PROP_UNKNOWN) {
                d.reason = "unknown-property";
                d.message = "unknown property " + quoted(hostkit::ansiToUtf8(d.name)) + " dropped";
                continue;
            }
            // The outcome under each selector of the rule: a stored one
            // first, then a substituted one.
            const std::string written = trimmed(d.value);
            // (Each selector's own scope is its own: a selector may fail
            // where another is stored.)
            const Resolutions::Outcome* o = nullptr;
            // The first failure is kept beside the best outcome, so that a declaration stored for
            // one selector can still warn about another.
            const Resolutions::Outcome* failed = nullptr;
            const std::string* failedUnder = nullptr;
            // No outcome is 0, failed 1, turned away 2, stored 3. For the selectors a and b, where
            // a fails and b stores, o ends at b and failed at a. The strict comparison below keeps
            // the earlier selector among equals.
            auto rank = [](const Resolutions::Outcome* x) { return !x ? 0 : !x->ok ? 1 : x->longhands ? 3 : 2; };
            for (const std::string& selector : rule.selectors) {
                auto it = resolutions.got.find({selector, id, written});
                if (it == resolutions.got.end()) continue;
                if (rank(&it->second) > rank(o)) o = &it->second;
                if (!it->second.ok && !failed) {
                    failed = &it->second;
                    failedUnder = &selector;
                }
            }
            // No selector of the rule has an outcome for this property and text.
            if (!o) {
                d.reason = "var-unresolved";
                d.message = decl + " dropped: no style resolved it";
            } else if (o->ok && o->longhands) {
                d.substituted = o->text;
                // From here on classify treats it like a declaration written without var(), and
                // readReport counts its selectors among the names that keep something.
                d.longhands = o->longhands;
                // Stored all the same: the message is only a warning about the first selector that
                // failed, and addDeclarationNotes tells it because it is not empty.
                if (failed) {
                    d.customName = failed->customName;
                    d.reason = std::string("var-") + qm::unresolvedName(failed->why);
                    d.message = decl + " not substituted under " + quoted(hostkit::ansiToUtf8(*failedUnder)) + ": " +
                                unresolvedWords(failed->why, failed->customName) + " (that style is made without it)";
                }
            } else if (o->ok) {
                // The substituted text was read and turned away: the value
                // check's reason, as if the text had been written there.
                d.substituted = o->text;
                // The resolution does not tell why the text was refused, so the text is read again
                // as a declaration in a small sheet of its own and the reader's first drop is
                // taken as the reason.
                FirstDrop drop;
                const std::string css = "x{" + d.name + ":" + o->text + "}";
                qm::observeStyleSheet(css.c_str(), drop);
                const std::string why = drop.found ? dropWhy(drop.first) : std::string();
                // Should the reader drop nothing there, the general reason "value" is used and the
                // message ends after the substituted text.
                d.reason = drop.found ? qm::readReasonName(drop.first.reason) : "value";
                d.message = decl + " dropped: var() gave " + (o->text.empty() ? std::string("no text") : quoted(shown(o->text))) +
                            (why.empty() ? "" : ", and " + why);
            } else {
                d.customName = o->customName;
                d.reason = std::string("var-") + qm::unresolvedName(o->why);
                d.message = decl + " dropped: " + unresolvedWords(o->why, o->customName);
            }
        }
    }
}

}  // namespace

const char* stateName(State s) {
    return s == State::stored ? "stored" : s == State::unheld ? "no-record-form" : "dropped";
}

namespace {

using DeclarationsAt = std::map<std::size_t, Declaration*>;

// The reader's notes, one per declaration and reason; the at-rules counted
// into s.
void addReaderNotes(const std::vector<RawNote>& raw, const Decoded& decoded, const DeclarationsAt& at,
                    const std::set<std::string>& keeping, std::vector<Note>& notes, Summary& s) {
    // One note per declaration and reason: the longhands of a shorthand
    // that share a reason are told together.
    std::map<std::tuple<std::size_t, ReadReason, std::string>, std::vector<std::string>> longhandsOf;
    // A full pass before any note is told, because the first note of a group must already name all
    // longhands that share its reason.
    for (const RawNote& n : raw)
        if (aboutDeclaration(n.reason)) longhandsOf[{n.offset, n.reason, n.detail}].push_back(n.property);
    std::set<std::tuple<std::size_t, ReadReason, std::string>> told;
    for (const RawNote& n : raw) {
        auto found = at.find(n.offset);
        // Other notes are not joined to a declaration even if one stands at the same offset.
        Declaration* d = aboutDeclaration(n.reason) && found != at.end() ? found->second : nullptr;
        if (n.reason == ReadReason::IMPORTANT && d && d->longhands == 0) continue;  // nothing is kept to honour
        if (n.reason == ReadReason::EXPORT_NAME && !keeping.count(n.value)) continue;  // no style to export
        if (n.reason == ReadReason::AT_RULE && n.offset == 0 && lower(n.detail) == "@charset") {
            // Only text converted without a mark owes its decoding to this rule. With a mark the
            // rule is told as ignored but without a warning, since the text was still read as
            // Unicode; the warning is left for text read as ANSI.
            const bool honoured = decoded.utf8 && decoded.decoding == "UTF-8 (@charset)";
            Note c = fromRaw(n, {});
            c.reason = "charset";
            c.warning = !honoured && !decoded.utf8 && !decoded.utf16;
            c.message = honoured ? quoted(shown(n.value)) + " read: the import decoded the text as UTF-8"
                                 : quoted(shown(n.value)) + " ignored: the import decoded the text as " + decoded.decoding;
            notes.push_back(std::move(c));
            // Leaves before the count further down, so this rule is not among the at-rules
            // skipped.
            continue;
        }
        if (aboutDeclaration(n.reason) && d) {
            const auto key = std::make_tuple(n.offset, n.reason, n.detail);
            // Two longhands that fail on the same unit in one shorthand share the key and are told
            // once; a different detail gives a note of its own.
            if (!told.insert(key).second) continue;
            // The first dropping reason stands, and one already set by resolveKeptText is not
            // replaced. A declaration that kept some longhands gets none, as it is not dropped.
            if (qm::readReasonDrops(n.reason) && d->reason.empty() && d->longhands == 0) d->reason = qm::readReasonName(n.reason);
            notes.push_back(fromRaw(n, readerMessage(n, d, longhandsOf[key])));
            // The note may stand for several longhands, so it names the shorthand and not the one
            // that happened to come first.
            if (!n.shorthand.empty()) notes.back().property = hostkit::ansiToUtf8(n.shorthand);
            continue;
        }
        if (n.reason == ReadReason::AT_RULE) ++s.atRules;
        // Also takes notes about a declaration for which none was recorded at that offset.
        notes.push_back(fromRaw(n, readerMessage(n, nullptr, {})));
    }
}

// What the reader kept and the record has no place for; declarations
// holding var() that give nothing.
void addDeclarationNotes(const DeclarationsAt& at, std::vector<Note>& notes) {
    // One declaration can give more than one note here: stored through var() but failing under
    // another selector, with longhands of no effect, and with families beyond the one face.
    for (auto& [offset, d] : at) {
        if (d->keptText && !d->message.empty()) {
            notes.push_back(Note{d->reason, true, d->offset, d->line, d->column, d->message, {}, hostkit::ansiToUtf8(d->name),
                                 hostkit::ansiToUtf8(d->value), {}, hostkit::ansiToUtf8(d->customName)});
        }
        if (d->state == State::stored && !d->unheldParts.empty()) {
            Note u{"no-record-form", true, d->offset, d->line, d->column, {}, hostkit::ansiToUtf8(d->name),
                   hostkit::ansiToUtf8(d->value), {}, {}, hostkit::ansiToUtf8(d->unheldParts)};
            u.message = quoted(hostkit::ansiToUtf8(d->name) + ": " + shown(d->value)) + ": the record would be the same without " +
                        shown(d->unheldParts);
            notes.push_back(std::move(u));
        }
        // Covers two cases that the message keeps apart: nothing of the declaration is stored, or
        // it is stored but some of its families are not.
        if (d->state == State::unheld || !d->unheld.empty()) {
            Note u{"no-record-form", true, d->offset, d->line, d->column, {}, hostkit::ansiToUtf8(d->name),
                   hostkit::ansiToUtf8(d->value), {}, {}, {}};
            const std::string decl = quoted(hostkit::ansiToUtf8(d->name) + ": " + shown(d->value));
            u.message = d->state == State::unheld
                            ? decl + " read, but the record is the same without it"
                            : decl + ": the record holds one face, " + quoted(shown(d->face)) + "; " + quoted(shown(d->unheld)) +
                                  " has no record form";
            if (d->state == State::stored) u.detail = hostkit::ansiToUtf8(d->unheld);
            notes.push_back(std::move(u));
        }
    }
}

// Declarations counted once in their states, custom properties apart, and
// the notes that are not told with a declaration.
void summarise(ReadReport& report, const qm::ReadCounts& counts, const DeclarationsAt& at) {
    // Runs after all notes are made, because it counts them too. The at-rules are already in the
    // summary by then, from addReaderNotes.
    const std::vector<Note>& notes = report.notes;
    Summary& s = report.summary;
    s.rules = counts.rules;
    s.styles = counts.names;
    for (const Rule& r : report.rules)
        for (const Declaration& d : r.declarations) {
            // Left out of the declarations, so that stored, without record form and dropped add up
            // to their number.
            if (d.custom) {
                ++s.customProperties;
                continue;
            }
            ++s.declarations;
            if (d.state == State::stored) ++s.stored;
            if (d.state == State::stored && d.keptText) ++s.substituted;
            // A part of the stored ones, like those substituted, and not a state beside them.
            if (d.state == State::stored && (!d.unheld.empty() || !d.unheldParts.empty())) ++s.storedInPart;
            if (d.state == State::unheld) { ++s.unheld; ++s.unheldBy[hostkit::ansiToUtf8(d.name)]; }
            // Each dropped declaration is counted under one reason, so these counts add up to the
            // number dropped.
            if (d.state == State::dropped) { ++s.dropped; ++s.droppedBy[d.reason.empty() ? "dropped" : d.reason]; }
        }
    for (const Note& n : notes) {
        // Already in the counts above, as stored in part or without record form.
        if (n.reason == "no-record-form") continue;
        // Counted with its declaration, except a var() that only some of a
        // stored declaration's selectors could substitute.
        const auto d = at.find(n.offset);
        const bool partVar = d != at.end() && d->second->keptText && d->second->state != State::dropped;
        // An encoding note is counted even if its offset happens to be a declaration's. Notes that
        // are no warnings, such as one on !important, are counted as well, since no state tells of
        // them.
        if (d != at.end() && n.warning && n.reason != "encoding" && !partVar) continue;
        ++s.notesBy[n.reason];
    }
}

}  // namespace

// Reads the sheet as the import would and reports the fate of each declaration. The order matters:
// Collect fills the rules, resolveKeptText gives var() declarations their longhands, and classify
// then probes whatever has longhands. Only after that are the states and reasons settled from
// which the notes are written, and the summary comes last because it counts both. The import
// function is called many times, once for each probe.
ReadReport readReport(const std::vector<std::uint8_t>& bytes, const ImportText& import) {
    ReadReport report;
    const Decoded decoded = decode(bytes);
    report.decoding = decoded.decoding;
    std::vector<RawNote> raw;
    qm::ReadCounts counts;
    Collect collect(report.rules, raw, counts);
    qm::observeStyleSheet(decoded.ansi.c_str(), collect);
    resolveKeptText(report.rules, decoded.ansi);
    Prober prober(import);
    classify(report.rules, prober);

    // The declarations by their place, and the names that keep something.
    DeclarationsAt at;
    std::set<std::string> keeping;
    for (Rule& r : report.rules)
        for (Declaration& d : r.declarations) {
            // Points into report.rules, so no rule or declaration may be added or removed from
            // here on.
            at[d.offset] = &d;
            // Names whose declarations were all dropped are left out, so no failing export is told
            // for them.
            if (d.longhands) keeping.insert(r.selectors.begin(), r.selectors.end());
        }

    std::vector<Note>& notes = report.notes;
    // An assignment, so it must come before the two calls that append.
    notes = encodingNotes(decoded, bytes);
    addReaderNotes(raw, decoded, at, keeping, notes, report.summary);
    addDeclarationNotes(at, notes);
    // Stable, so at one place the notes keep the order they were made in: encoding first, then the
    // reader's, then those about the record.
    std::stable_sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });

    summarise(report, counts, at);
    return report;
}

bool NoteFilter::selects(const Note& n) const {
    // Plain notes pass only when they are asked for, even if their reason is in the list.
    if (!notes && !n.warning) return false;
    // An empty list of reasons selects them all.
    return reasons.empty() || std::find(reasons.begin(), reasons.end(), n.reason) != reasons.end();
}

// One line in the form file:line:column: severity message [reason]. With colour on, only the
// severity word is coloured, magenta for a warning and cyan for a note, and the colour is reset
// right after it.
std::string warningLine(const std::string& file, const Note& n, bool colour) {
    const char* severity = n.warning ? "warning:" : "note:";
    const std::string shownSeverity =
        colour ? std::string(n.warning ? "\033[1;35m" : "\033[1;36m") + severity + "\033[0m" : std::string(severity);
    return file + ":" + std::to_string(n.line) + ":" + std::to_string(n.column) + ": " + shownSeverity + " " + n.message +
           " [" + n.reason + "]";
}

std::string summaryLine(const std::string& file, const Summary& s) {
    auto list = [](const std::map<std::string, std::size_t>& by) {
        std::string out;
        for (const auto& [k, v] : by) out += (out.empty() ? "" : ", ") + k + " " + std::to_string(v);
        return out;
    };
    // Builds the remark after the stored count, such as " (2 of them in part, 1 through var())".
    // It stays empty when both counts are 0, and the two can overlap, as a declaration may be in
    // both.
    std::string stored;
    if (s.storedInPart) stored = std::to_string(s.storedInPart) + " of them in part";
    if (s.substituted) stored += (stored.empty() ? "" : ", ") + std::to_string(s.substituted) + " through var()";
    if (!stored.empty()) stored = " (" + stored + ")";
    std::string out = file + ": " + std::to_string(s.rules) + " rules, " + std::to_string(s.styles) + " styles; " +
                      std::to_string(s.declarations) + " declarations: " + std::to_string(s.stored) + " stored" +
                      stored + ", " + std::to_string(s.unheld) + " without record form, " + std::to_string(s.dropped) +
                      " dropped; " + (s.customProperties ? std::to_string(s.customProperties) + " custom properties defined; " : "") +
                      std::to_string(s.atRules) + " at-rules skipped";
    if (!s.droppedBy.empty()) out += "; dropped: " + list(s.droppedBy);
    return out;
}

// One count to a line, each starting with the file. The lines by reason appear only for reasons
// that occurred, in the order of their names, while the last three are written even when they are
// 0.
std::vector<std::string> summaryByReason(const std::string& file, const Summary& s) {
    std::vector<std::string> out{file + ": " + std::to_string(s.declarations) + " declarations: " +
                                 std::to_string(s.stored) + " stored, " + std::to_string(s.unheld) +
                                 " without record form, " + std::to_string(s.dropped) + " dropped"};
    for (const auto& [k, v] : s.droppedBy) out.push_back(file + ": dropped: " + k + ": " + std::to_string(v));
    for (const auto& [k, v] : s.unheldBy) out.push_back(file + ": without record form: " + k + ": " + std::to_string(v));
    for (const auto& [k, v] : s.notesBy) out.push_back(file + ": other: " + k + ": " + std::to_string(v));
    out.push_back(file + ": stored through var(): " + std::to_string(s.substituted));
    out.push_back(file + ": custom properties defined: " + std::to_string(s.customProperties));
    out.push_back(file + ": at-rules skipped: " + std::to_string(s.atRules));
    return out;
}

// Keeps the order of report.notes, which is that of the text. The first five members are present
// in each object.
nlohmann::ordered_json warningsJson(const ReadReport& report) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const Note& n : report.notes) {
        nlohmann::ordered_json j{{"line", n.line},
                                 {"column", n.column},
                                 {"severity", n.warning ? "warning" : "note"},
                                 {"reason", n.reason},
                                 {"message", n.message}};
        // Members from here on are left out when empty, so a reader of the JSON must take them as
        // optional.
        if (!n.selector.empty()) j["selector"] = n.selector;
        if (!n.property.empty()) j["property"] = n.property;
        if (!n.value.empty()) j["value"] = n.value;
        if (!n.shorthand.empty()) j["shorthand"] = n.shorthand;
        if (!n.detail.empty()) j["detail"] = n.detail;
        out.push_back(std::move(j));
    }
    return out;
}

// Some names differ from those of the summary's fields: unheld is written as withoutRecordForm and
// substituted as storedThroughVar. The three maps at the end become objects from a name to its
// count.
nlohmann::ordered_json summaryJson(const ReadReport& report) {
    const Summary& s = report.summary;
    return nlohmann::ordered_json{{"decoding", report.decoding},
                                  {"rules", s.rules},
                                  {"styles", s.styles},
                                  {"declarations", s.declarations},
                                  {"stored", s.stored},
                                  {"storedInPart", s.storedInPart},
                                  {"storedThroughVar", s.substituted},
                                  {"withoutRecordForm", s.unheld},
                                  {"dropped", s.dropped},
                                  {"customProperties", s.customProperties},
                                  {"atRulesSkipped", s.atRules},
                                  {"droppedBy", s.droppedBy},
                                  {"withoutRecordFormBy", s.unheldBy},
                                  {"otherBy", s.notesBy}};
}

}  // namespace qmcss
