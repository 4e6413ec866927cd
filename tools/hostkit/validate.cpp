// Output validators: the import output block and exported CSS text.
#include "hostkit/validate.h"

#include <algorithm>
#include <bitset>
#include <set>
#include <vector>

#include "base/entry_tags.h"
#include "base/host_record.h"
#include "base/record_fields.h"
#include "model/tables.h"

namespace hostkit {

using namespace qm;

namespace {

// ---- Import output block -------------------------------------------------

// Byte ranges of the fixed part that the import never writes: zero in every
// record it makes (basedOn and frameDistance included).
struct Range {
    // Offsets count from the start of the record, and the end is excluded: {6, 10} covers bytes 6
    // to 9.
    std::size_t from, to;  // [from, to)
};
constexpr Range kUnwritten[] = {
    {6, 10}, {12, 18}, {23, 28}, {60, 76}, {140, 142}, {168, 212},
    {recoff::listField217, recoff::listField217 + 2}, {recoff::listField221, recoff::listField221 + 2},
    {228, 246}, {256, 274},
};

constexpr std::uint32_t kCharBits = presenceBits(FieldMask::character);
// The import never sets frameDistance, listField217 or listField221.
constexpr std::uint32_t kParaBits =
    presenceBits(FieldMask::paragraph) & ~(PARA_FRAME_DISTANCE | PARA_LIST_217 | PARA_LIST_221);

bool allZero(const std::uint8_t* p, std::size_t n) {
    return std::all_of(p, p + n, [](std::uint8_t b) { return b == 0; });
}

// Returns the first fault found, or an empty string when the fixed part passes. The caller must
// have made sure that all 274 bytes are there, since nothing here checks a length.
std::string checkFixedPart(const std::uint8_t* rec) {
    const ConstRecordView v(rec);
    const std::uint16_t kind = v.styleKind();
    if (kind > STYLE_CHARACTER) return "styleKind " + std::to_string(kind);
    for (const Range& r : kUnwritten)
        if (!allZero(rec + r.from, r.to - r.from)) return "unwritten bytes at " + std::to_string(r.from) + " are not 0";
    const std::uint32_t charMask = v.charMask(), paraMask = v.paraMask();
    if (charMask & ~kCharBits) return "unknown charMask bits " + std::to_string(charMask & ~kCharBits);
    if (paraMask & ~kParaBits) return "unknown paraMask bits " + std::to_string(paraMask & ~kParaBits);
    // Every field whose presence bit is clear holds its unset value.
    for (const RecordField& f : RECORD_FIELDS) {
        // A field whose presence bit is set may hold any value; only absent fields are compared
        // below.
        if (((f.mask == FieldMask::character ? charMask : paraMask) & f.bit) != 0) continue;
        bool unset = true;
        switch (f.type) {
        // Only the bits in valueBits are compared, so other bits of the same byte or word cannot
        // make an absent field look set. Signed fields are read as raw 16-bit values.
        case FieldType::u8: unset = (v.u8(f.offset) & f.valueBits) == f.unset; break;
        case FieldType::u16: case FieldType::s16: unset = (v.u16(f.offset) & f.valueBits) == f.unset; break;
        case FieldType::u32: unset = (v.u32(f.offset) & f.valueBits) == f.unset; break;
        case FieldType::ansi32: case FieldType::wide64: unset = allZero(rec + f.offset, fieldBytes(f.type)); break;
        }
        if (!unset) return std::string(f.name) + " set without its presence bit";
    }
    if (kind == 0 && (charMask | paraMask) != 0) return "a style of kind 0 has fields set";
    // Paragraph and character styles alike must hold the value 1 and have its presence bit set;
    // either one missing gives this message.
    if (kind != 0 && (v.listField214() != 1 || !(paraMask & PARA_LIST_214))) return "listField214 is not 1";
    return {};
}

// The display kinds that make a table record (entry of 52 bytes with a
// CellBlock).
bool isTableCode(std::uint32_t code) {
    return code == HV_TABLE || code == HV_INLINE_TABLE || code == HV_TABLE_ROW || code == HV_TABLE_CELL;
}

// The style kind a display code gives.
std::uint16_t kindOfDisplay(std::uint32_t code) {
    if (code == HV_INLINE) return STYLE_CHARACTER;
    if (code == HV_BLOCK || code == HV_LIST_ITEM || isTableCode(code)) return STYLE_PARAGRAPH;
    // Any other display code belongs to a record of kind 0, which checkEntries compares with the
    // kind the record stores.
    return 0;
}

// The caller must have checked that the whole entry lies inside the record. Fields whose mask bit
// is clear are compared with a default-constructed CellBlock, so the defaults of that type are
// part of the rule.
std::string checkCellBlock(const std::uint8_t* cell) {
    const CellBlock c = CellBlock::parse(cell);
    const std::uint32_t known = CELL_BORDER_LEFT | CELL_BORDER_TOP | CELL_BORDER_RIGHT | CELL_BORDER_BOTTOM |
                                CELL_PAD_LEFT | CELL_PAD_TOP | CELL_PAD_RIGHT | CELL_PAD_BOTTOM | CELL_COLOR |
                                CELL_VALIGN;
    if (c.cellMask & ~known) return "cell block: unknown cellMask bits";
    if (!(c.cellMask & CELL_VALIGN)) return "cell block: alignment bit clear";
    if (c.cellVAlign != 1 && c.cellVAlign != 2) return "cell block: cellVAlign " + std::to_string(c.cellVAlign);
    if (!allZero(cell + 21, 7)) return "cell block: reserved bytes are not 0";
    const CellBlock defaults;
    for (int i = 0; i < 4; ++i) {
        // The shift relies on the four bits of a group being adjacent and in the order of the
        // array: index 2 tests CELL_BORDER_LEFT << 2. Reordering either the bits or the array
        // breaks this check and the padding one.
        if (!(c.cellMask & (CELL_BORDER_LEFT << i)) && c.cellBorder[i] != defaults.cellBorder[i])
            return "cell block: border set without its bit";
        if (!(c.cellMask & (CELL_PAD_LEFT << i)) && c.cellPadding[i] != defaults.cellPadding[i])
            return "cell block: padding set without its bit";
    }
    if (!(c.cellMask & CELL_COLOR) && c.cellColor != defaults.cellColor) return "cell block: colour set without its bit";
    return {};
}

// The entries from offset from up to length of one record.
std::string checkEntries(const std::uint8_t* rec, std::size_t from, std::size_t length) {
    const std::uint16_t kind = ConstRecordView(rec).styleKind();
    std::bitset<32> seen;
    bool table = false;
    for (std::size_t pos = from; pos < length;) {
        const std::string at = "entry at " + std::to_string(pos) + ": ";
        // The head must fit before its five words are loaded. The loop condition keeps pos below
        // length, so the subtraction cannot wrap.
        if (length - pos < EXTENSION_HEAD_BYTES) return at + "head cut off";
        const std::uint8_t* e = rec + pos;
        const std::uint32_t size = loadU32(e), tag = loadU32(e + 4), code = loadU32(e + 8), aux = loadU32(e + 12);
        if (loadU32(e + 16) != 0) return at + "entryZero is not 0";
        const EntryTagInfo* info = entryTagInfo(tag);
        // Unknown tags have to be turned away before seen[tag], because the bitset's operator[]
        // does no range check. For the same reason the tags that entryTagInfo knows must stay
        // below 32.
        if (!info) return at + "unknown tag " + std::to_string(tag);
        const EntryForm form = info->form;
        if (seen[tag]) return at + "tag " + std::to_string(tag) + " twice";
        seen[tag] = true;
        if (kind == 0 && form != EntryForm::display) return at + "an entry other than display in a style of kind 0";
        if (form == EntryForm::length) {
            if (size != ENTRY_LENGTH_BYTES) return at + "length entry of size " + std::to_string(size);
            if (!entryCodeFits(*info, code)) return at + "code " + std::to_string(code) + " for tag " + std::to_string(tag);
            if (aux != ENTRY_AUX_LENGTH) return at + "length entry aux " + std::to_string(aux);
        } else {
            if (aux != 0) return at + "keyword entry aux " + std::to_string(aux);
            if (!entryCodeFits(*info, code)) return at + "code " + std::to_string(code) + " for tag " + std::to_string(tag);
            if (form == EntryForm::display) {
                // With the display entry first, table is settled before any later entry is judged
                // by it, as the four-margin check below needs.
                if (pos != from) return at + "display entry is not the first";
                if (kindOfDisplay(code) != kind) return at + "display code " + std::to_string(code) + " in a style of kind " + std::to_string(kind);
                table = isTableCode(code);
                const std::size_t expected = table ? ENTRY_TABLE_DISPLAY_BYTES : ENTRY_KEYWORD_BYTES;
                if (size != expected) return at + "display entry of size " + std::to_string(size) + " for code " + std::to_string(code);
            } else if (size != ENTRY_KEYWORD_BYTES) {
                return at + "keyword entry of size " + std::to_string(size);
            }
        }
        // By now size has been matched against the one its form requires, so an arbitrary stored
        // number never reaches pos. This test must come before checkCellBlock, which reads beyond
        // the entry head.
        if (size > length - pos) return at + "runs past the record";
        if (size == ENTRY_TABLE_DISPLAY_BYTES) {
            std::string fault = checkCellBlock(e + EXTENSION_HEAD_BYTES);
            if (!fault.empty()) return at + fault;
        }
        if (tag == TAG_MARGIN_ALL && !table) return at + "four-margin entry outside a table record";
        pos += size;
    }
    // Only the display entry makes a character style.
    if (kind == STYLE_CHARACTER && !seen[TAG_DISPLAY]) return "a character style without its display entry";
    return {};
}

// ---- CSS text ------------------------------------------------------------

constexpr std::size_t kMaxFaceBytes = FACE_NAME_BYTES;
// Readings of an ambiguous face name that are followed at once; far more
// than any real text needs (each rule has at most one face name).
constexpr std::size_t kMaxReadings = 1024;

// The space is excluded so that a selector stops exactly where " {" has to follow. Bytes from 0x80
// up are accepted.
bool isSelectorByte(char c) {
    return c != '\0' && c != ' ' && c != '#' && c != '{' && c != '}' && c != '/' && c != '@' && c != '\\';
}

// Only printable ASCII passes, whether char is signed or not: a byte from 0x80 up is either
// negative or above 0x7E. Leaving out ";" makes the value stop at its terminator.
bool isValueByte(char c) {
    return c >= 0x20 && c <= 0x7E && c != ';' && c != '{' && c != '}' && c != '\'' && c != '"';
}

bool isPropertyByte(char c) { return (c >= 'a' && c <= 'z') || c == '-'; }

// Reads one rule from a position and collects every position right after
// its tail that some reading of the text reaches. The fault found furthest
// into the text is kept for the message.
class RuleReader {
public:
    // The reader keeps a view, so the text must outlive it.
    explicit RuleReader(std::string_view text) : text_(text) {}

    // Appends to ends without clearing it, so that one list can collect the results of several
    // starts. A start with no valid reading adds nothing and leaves its fault in fault_.
    void read(std::size_t pos, std::vector<std::size_t>& ends) {
        std::size_t p = pos;
        while (p < text_.size() && isSelectorByte(text_[p])) ++p;
        if (p == pos) return fail(p, "empty selector or a byte no selector holds");
        if (!startsWith(p, " {")) return fail(p, "selector not followed by \" {\"");
        // Starts empty for each rule, as a property may come again in the next one.
        std::bitset<128> seen;
        readLines(p + 2, 0, seen, ends);
    }

    const std::string& fault() const { return fault_; }
    std::size_t faultAt() const { return faultAt_; }

private:
    bool startsWith(std::size_t pos, std::string_view s) const {
        // The position test keeps substr from throwing; near the end of the text substr returns a
        // shorter piece, which then compares unequal.
        return pos <= text_.size() && text_.substr(pos, s.size()) == s;
    }

    void fail(std::size_t at, const std::string& what) {
        // Of several faults at one position the first is kept. Testing for an empty fault_ lets a
        // fault at byte 0 be recorded, as faultAt_ starts at 0 too.
        if (fault_.empty() || at > faultAt_) {
            fault_ = what;
            faultAt_ = at;
        }
    }

    // Lines from pos until the tail; lines counts those already read.
    void readLines(std::size_t pos, std::size_t lines, std::bitset<128> seen, std::vector<std::size_t>& ends) {
        for (;;) {
            // The tail is tried before the declaration because both begin with CR LF. It is 5
            // bytes long, so the next rule starts at pos + 5.
            if (startsWith(pos, "\r\n}\r\n")) {
                if (lines == 0) return fail(pos, "rule without a declaration");
                ends.push_back(pos + 5);
                return;
            }
            if (!startsWith(pos, "\r\n\t")) return fail(pos, "line does not start with CR LF and a tab");
            std::size_t p = pos + 3;
            while (p < text_.size() && isPropertyByte(text_[p])) ++p;
            const std::string_view property = text_.substr(pos + 3, p - pos - 3);
            if (!startsWith(p, ": ")) return fail(p, "declaration without \": \"");
            const PropertyId id = propertyIdByName(property);
            if (id == 0) return fail(pos + 3, "unknown property \"" + std::string(property) + "\"");
            // Widow and orphan lines come once for each widow bit set.
            const bool repeatable = id == PROP_WIDOWS || id == PROP_ORPHANS;
            // The range test comes first so that seen is never indexed beyond its 128 bits.
            if (std::size_t(id) >= seen.size() || (seen[std::size_t(id)] && !repeatable))
                return fail(pos + 3, "property \"" + std::string(property) + "\" twice");
            seen[std::size_t(id)] = true;
            p += 2;
            ++lines;
            if (id == PROP_FONT_FAMILY) {
                if (!startsWith(p, "'")) return fail(p, "face name not quoted");
                const std::size_t face = p + 1;
                // Every length the face name can have: up to 32 bytes, none
                // NUL. It can be empty: the declaration loses one pair of
                // enclosing quotes of the stored name, all of a name that is
                // one quote.
                bool any = false;
                for (std::size_t n = 0; n <= kMaxFaceBytes && face + n <= text_.size(); ++n) {
                    if (n > 0 && text_[face + n - 1] == '\0') break;
                    // The closing mark may also occur inside the name, so the search goes on after
                    // a match. In "a';b';" lengths 1 and 4 both fit; after length 1 the text goes
                    // on with "b", which starts no line, and that reading dies.
                    if (!startsWith(face + n, "';")) continue;
                    any = true;
                    // The recursion goes only one level deep: seen already holds the font-family
                    // property, so a second such line in the same rule is refused before it gets
                    // here.
                    readLines(face + n + 2, lines, seen, ends);
                }
                if (!any) fail(face, "face name too long or not closed by \"';\"");
                // The calls above have read the rest of the rule for every possible length, so
                // this loop must not go on.
                return;
            }
            const std::size_t value = p;
            while (p < text_.size() && isValueByte(text_[p])) ++p;
            if (p == value) return fail(p, "empty value");
            if (!startsWith(p, ";")) return fail(p, "value holds a byte the writer never formats, or lacks its \";\"");
            pos = p + 1;
        }
    }

    std::string_view text_;
    std::string fault_;
    std::size_t faultAt_ = 0;
};

}  // namespace

// Returns an empty string for a valid block, otherwise the first fault. Lengths are checked before
// the bytes they cover are read, so the order of the tests matters. A block with no records is
// valid if it is just the header.
std::string validateImportBlock(const std::uint8_t* data, std::size_t size) {
    if (size < IMPORT_HEADER_BYTES) return "block shorter than its header";
    if (loadU32(data) != size) return "blockSize is not the block's size";
    if (loadU32(data + 4) != IMPORT_HEADER_BYTES) return "recordOffset is not 16";
    if (loadU32(data + 8) != IMPORT_FIXED_VALUE) return "fixedValue is not 100";
    const std::uint32_t count = loadU32(data + 12);
    // The views point into data and compare the raw name bytes, zero unit included, so names that
    // differ only in case count as different.
    std::set<std::string_view> names;
    std::size_t pos = IMPORT_HEADER_BYTES;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string where = "record " + std::to_string(i + 1) + ": ";
        // pos never exceeds size, because each recordLength is checked against the bytes left
        // before it is added; the subtraction therefore cannot wrap. A count that is too large
        // ends here once the bytes run out.
        if (size - pos < RECORD_FIXED_BYTES) return where + "fixed part runs past the block";
        const std::uint8_t* rec = data + pos;
        const std::uint32_t length = loadU32(rec);
        const std::uint16_t nameBytes = loadU16(rec + recoff::nameBytes);
        // This also keeps the start of the entries within the record. A name of 4 units has 10
        // nameBytes with its zero unit, so recordLength must be at least 284.
        if (length < RECORD_FIXED_BYTES + std::size_t(nameBytes)) return where + "recordLength below 274 + nameBytes";
        if (length > size - pos) return where + "recordLength runs past the block";
        // The minimum of 2 must hold before the last unit is read at nameBytes - 2. An empty name,
        // just the zero unit, passes.
        if (nameBytes < 2 || nameBytes % 2 != 0) return where + "nameBytes not even and at least 2";
        const std::uint8_t* name = rec + RECORD_FIXED_BYTES;
        if (loadU16(name + nameBytes - 2) != 0) return where + "name lacks its zero unit";
        for (std::size_t u = 0; u + 2 < nameBytes; u += 2)
            if (loadU16(name + u) == 0) return where + "zero unit inside the name";
        if (!names.insert(std::string_view(reinterpret_cast<const char*>(name), nameBytes)).second)
            return where + "name of an earlier record";
        std::string fault = checkFixedPart(rec);
        // Entries are checked only after the fixed part has passed, since their rules depend on
        // its styleKind.
        if (fault.empty()) fault = checkEntries(rec, RECORD_FIXED_BYTES + nameBytes, length);
        if (!fault.empty()) return where + fault;
        pos += length;
    }
    if (pos != size) return "records do not fill the block exactly";
    return {};
}

// Follows all readings rule by rule, because a face name may contain text that looks like the end
// of its declaration. The text is valid as soon as one reading ends exactly at its last byte;
// empty text passes at once.
std::string validateCssText(std::string_view text) {
    // Every position where a rule may start, from every reading so far.
    RuleReader reader(text);
    // starts holds the positions where the current rule may begin, ends those where the next one
    // may. Each end lies beyond its start, so the loop comes to a finish.
    std::vector<std::size_t> starts{0}, ends;
    for (std::size_t rule = 1;; ++rule) {
        if (std::find(starts.begin(), starts.end(), text.size()) != starts.end()) return {};
        ends.clear();
        for (std::size_t pos : starts) reader.read(pos, ends);
        std::sort(ends.begin(), ends.end());
        // Different readings can meet at the same position; merging them avoids reading the same
        // text twice and makes the limit below count distinct positions.
        ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
        // A fault in one reading does not matter while another goes on. Only when none is left is
        // the furthest fault reported.
        if (ends.empty())
            return "rule " + std::to_string(rule) + ", byte " + std::to_string(reader.faultAt()) + ": " + reader.fault();
        if (ends.size() > kMaxReadings) return "rule " + std::to_string(rule) + ": too many readings of its face names";
        starts.swap(ends);
    }
}

}  // namespace hostkit
