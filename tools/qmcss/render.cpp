// Rendering of records as text and JSON, and records from JSON.
#include "render.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <vector>

#include "base/entry_tags.h"
#include "base/record_fields.h"
#include "errors.h"
#include "field_labels.h"
#include "hostkit/doc_builder.h"
#include "hostkit/unicode.h"

namespace qmcss {

using namespace qm;
using hostkit::BlockEntry;
using hostkit::BlockRecord;

namespace {

// A tag missing from the table still gets a name, so its entry is listed and not lost.
std::string tagName(std::uint32_t tag) {
    const EntryTagInfo* info = entryTagInfo(tag);
    return info ? std::string(info->name) : "unknown";
}

const char* valueCodeName(std::uint32_t code) {
    // Indexed by the code minus HV_INLINE, so the order has to follow the codes. A nullptr holds
    // the place of a code without a name; removing it would shift every name after it.
    static const char* const names[] = {
        "inline", "block", "run-in", "compact", "marker", "table", "inline-table", "table-row-group",
        "table-header-group", "table-footer-group", "table-row", "table-column-group", "table-column",
        "table-cell", "table-caption", "none", "hidden", "list-item", nullptr, "normal", "pre", "nowrap",
        "static", "relative", "absolute", "fixed", nullptr, "right", "left", "always", "avoid", "auto"};
    if (code < HV_INLINE || code > HV_AUTO) return "unknown";
    const char* n = names[code - HV_INLINE];
    return n ? n : "unknown";
}

// previewPage compares its index headings with these words, so they must change together.
const char* kindName(std::uint16_t kind) {
    return kind == STYLE_PARAGRAPH ? "paragraph" : kind == STYLE_CHARACTER ? "character" : "neither";
}

const char* alignmentName(std::uint16_t flags) {
    // The flags word carries other bits too, so only the alignment part is compared.
    switch (flags & PF_ALIGN_MASK) {
    case PF_ALIGN_RIGHT: return "right";
    case PF_ALIGN_CENTER: return "center";
    case PF_ALIGN_JUSTIFY: return "justify";
    default: return "left";
    }
}

// A flag and the word printed for it. setBits walks arrays of these and keeps their order in its
// output.
struct Bit {
    std::uint32_t bit;
    const char* name;
};

constexpr Bit PARA_FLAG_BITS[] = {{PF_KEEP_TOGETHER, "keep-together"}, {PF_KEEP_WITH_NEXT, "keep-with-next"},
                                  {PF_PAGE_BREAK_BEFORE, "page-break-before"}, {PF_WIDOWS_2, "widows-2"},
                                  {PF_WIDOWS_3, "widows-3"}, {PF_WIDOWS_4, "widows-4"}};
constexpr Bit FRAME_FLAG_BITS[] = {{FRAME_LEFT, "left"}, {FRAME_RIGHT, "right"}, {FRAME_TOP, "top"},
                                   {FRAME_BOTTOM, "bottom"}, {FRAME_SINGLE, "single"}, {FRAME_DOUBLE, "double"}};

std::string hex(std::uint32_t v) {
    // Large enough for the longest result, "0xFFFFFFFF" and its zero.
    char out[16];
    std::snprintf(out, sizeof out, "0x%X", unsigned(v));
    return out;
}

// The names of the set bits, and "bit 0x..." for any bit without a name.
template <std::size_t N>
std::vector<std::string> setBits(std::uint32_t value, const Bit (&bits)[N], std::uint32_t within = 0xFFFFFFFF) {
    std::vector<std::string> out;
    std::uint32_t known = 0;
    for (const Bit& b : bits) {
        // Noted whether or not the bit is set, so the loop below can tell named bits from unnamed
        // ones.
        known |= b.bit;
        if (value & b.bit) out.emplace_back(b.name);
    }
    // The shift finally pushes the single bit out, which leaves 0 and ends the loop after 32
    // rounds. within limits only the bits without a name.
    for (std::uint32_t bit = 1; bit; bit <<= 1)
        if ((value & within & bit) && !(known & bit)) out.push_back("bit " + hex(bit));
    return out;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "none" : out;
}

// PF_OTHER_MASK keeps the alignment bits, which live in the same word, from being listed as
// unknown bits.
std::string paraFlagNames(std::uint16_t f) { return joined(setBits(f, PARA_FLAG_BITS, PF_OTHER_MASK)); }
std::string frameFlagNames(std::uint16_t f) { return joined(setBits(f, FRAME_FLAG_BITS)); }

// The fields whose presence bit is set in a mask, and unknown bits.
std::vector<std::string> maskFields(std::uint32_t mask, FieldMask which) {
    std::vector<std::string> out;
    std::uint32_t known = 0;
    for (const RecordField& f : RECORD_FIELDS) {
        // Fields can share a presence bit. Only the first one in RECORD_FIELDS names it, so a bit
        // is not listed twice.
        if (f.mask != which || (known & f.bit)) continue;
        known |= f.bit;
        if (mask & f.bit) out.emplace_back(f.name);
    }
    for (std::uint32_t bit = 1; bit; bit <<= 1)
        if ((mask & bit) && !(known & bit)) out.push_back("bit " + hex(bit));
    return out;
}

// Falls back to the raw field name when there is no label, so the result can be used in messages
// as it is.
std::string labelOf(std::string_view name) {
    const FieldLabel* l = fieldLabel(name);
    return std::string(l ? l->label : name);
}

const char* listKindName(std::uint16_t k) {
    // The position is the kind's number. enumByName tries the same numbers 0 to 7 to turn a name
    // back into one, so a new entry needs both bounds raised.
    static const char* const names[] = {"unset", "none", "bullet", "decimal", "lower-alpha",
                                        "upper-alpha", "upper-roman", "lower-roman"};
    return k < 8 ? names[k] : "unknown";
}

// "other" is for reading only: enumByName knows just the three named bullets and refuses it.
const char* bulletName(std::uint8_t b) {
    return b == BULLET_DISC ? "disc" : b == BULLET_CIRCLE ? "circle" : b == BULLET_SQUARE ? "square" : "other";
}

// A field counts only if its bit is set in the mask it belongs to. Bytes stored without the bit
// are neither printed nor written as JSON.
bool present(RecordView v, const RecordField& f) {
    return ((f.mask == FieldMask::character ? v.charMask() : v.paraMask()) & f.bit) != 0;
}

// Widened to 64 bits so that signed and unsigned fields share one type: an s16 keeps its sign and
// a u32 its full range. Text fields give 0, because readable and jsonValue ask for the number
// before they look at the meaning.
std::int64_t numberOf(RecordView v, const RecordField& f) {
    switch (f.type) {
    case FieldType::u8: return v.u8(f.offset);
    case FieldType::u16: return v.u16(f.offset);
    case FieldType::s16: return v.s16(f.offset);
    case FieldType::u32: return v.u32(f.offset);
    default: return 0;
    }
}

std::string textOf(RecordView v, const RecordField& f) {
    std::string out;
    // The ANSI form is read byte by byte and converted, the wide form in steps of two bytes. Both
    // stop at a zero or at the end of the field, so a name that fills the field needs no
    // terminator.
    if (f.type == FieldType::ansi32) {
        for (std::size_t i = 0; i < FACE_NAME_BYTES && v.u8(f.offset + i); ++i) out.push_back(char(v.u8(f.offset + i)));
        return hostkit::ansiToUtf8(out);
    }
    std::u16string wide;
    for (std::size_t i = 0; i < FACE_NAME_WIDE_UNITS && v.u16(f.offset + 2 * i); ++i) wide.push_back(char16_t(v.u16(f.offset + 2 * i)));
    return hostkit::toUtf8(wide);
}

// What a person reads for one field's value.
std::string readable(RecordView v, const RecordField& f) {
    std::int64_t n = numberOf(v, f);
    switch (f.meaning) {
    case FieldMeaning::text: return "'" + textOf(v, f) + "'";
    case FieldMeaning::twips: return points(double(n)) + "pt (" + std::to_string(n) + " twips)";
    // The sign is turned for the reader while the stored number stays visible: -240 gives "12pt
    // (stored as -240 twips)".
    case FieldMeaning::fontHeight: return points(double(-n)) + "pt (stored as " + std::to_string(n) + " twips)";
    case FieldMeaning::color: return colorHex(std::uint32_t(n));
    case FieldMeaning::paraFlags: return paraFlagNames(std::uint16_t(n));
    case FieldMeaning::alignment: return alignmentName(std::uint16_t(n));
    case FieldMeaning::lineSpacing:
        // The top bit selects an exact height, and the other 15 bits are twips: 0x80F0 reads
        // "exactly 12pt (240 twips)". Without it the number is a percentage.
        if (n & 0x8000) return "exactly " + points(double(n & 0x7FFF)) + "pt (" + std::to_string(n & 0x7FFF) + " twips)";
        return std::to_string(n) + "% of single spacing";
    case FieldMeaning::frameFlags: return frameFlagNames(std::uint16_t(n));
    case FieldMeaning::listKind: return std::string(listKindName(std::uint16_t(n))) + " (" + std::to_string(n) + ")";
    case FieldMeaning::bullet: {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", unsigned(n));
        return std::string(bulletName(std::uint8_t(n))) + " (" + hex + ")";
    }
    case FieldMeaning::boolean: return n ? "yes" : "no";
    case FieldMeaning::number: break;
    }
    return std::to_string(n);
}

// integerIn takes the number back out of "value", so what is written in this form can be read in
// again. The name is for people.
Json named(std::int64_t value, const std::string& name) { return Json{{"value", value}, {"name", name}}; }

Json flagSet(std::int64_t value, const std::vector<std::string>& names) {
    // Started as an array so that no flags print as [] and not as null.
    Json set = Json::array();
    for (const std::string& n : names) set.push_back(n);
    return Json{{"value", value}, {"set", set}};
}

Json jsonValue(RecordView v, const RecordField& f) {
    std::int64_t n = numberOf(v, f);
    switch (f.meaning) {
    case FieldMeaning::text: return textOf(v, f);
    case FieldMeaning::color: return colorHex(std::uint32_t(n));
    // alignment and paraFlags are two parts of one 16-bit word. Each field reports only its own
    // bits, and recordFromJson puts them together again.
    case FieldMeaning::alignment: return named(n & PF_ALIGN_MASK, alignmentName(std::uint16_t(n)));
    case FieldMeaning::paraFlags: return flagSet(n & PF_OTHER_MASK, setBits(std::uint32_t(n), PARA_FLAG_BITS, PF_OTHER_MASK));
    case FieldMeaning::frameFlags: return flagSet(n, setBits(std::uint32_t(n), FRAME_FLAG_BITS));
    case FieldMeaning::listKind: return named(n, listKindName(std::uint16_t(n)));
    case FieldMeaning::bullet: return named(n, bulletName(std::uint8_t(n)));
    default: return n;
    }
}

bool isLengthEntry(const BlockEntry& e) { return e.value.has_value(); }

std::string entryText(const BlockEntry& e) {
    std::string out = tagName(e.tag) + " (tag " + std::to_string(e.tag) + ")";
    // Pads short text to 27 columns; the max keeps longer text from being cut. recordRows cuts
    // this string after the first closing parenthesis, so "(tag N)" has to stay ahead of the
    // value.
    out.resize(std::max<std::size_t>(out.size(), 27), ' ');
    if (isLengthEntry(e)) {
        if (e.code == ENTRY_CODE_TWIPS)
            return out + points(double(*e.value)) + "pt (" + std::to_string(*e.value) + " twips)";
        // For these two tags a number that is not in twips is a percentage. For others the text
        // leaves open whether it is percent or em.
        if (e.tag == TAG_FONT_SIZE || e.tag == TAG_TEXT_INDENT) return out + std::to_string(*e.value) + "%";
        return out + std::to_string(*e.value) + " (a plain number: percent or em count, code " + std::to_string(e.code) + ")";
    }
    return out + valueCodeName(e.code) + " (code " + std::to_string(e.code) + ")";
}

Json cellJson(const CellBlock& c) {
    // The four numbers are stored as left, top, right, bottom, which is not the order of the CSS
    // shorthand.
    auto sides = [](const std::uint16_t* s) { return Json{{"left", s[0]}, {"top", s[1]}, {"right", s[2]}, {"bottom", s[3]}}; };
    return Json{{"border", sides(c.cellBorder)}, {"padding", sides(c.cellPadding)}, {"color", colorHex(c.cellColor)},
                {"vAlign", c.cellVAlign == 2 ? "bottom" : "middle"}, {"mask", c.cellMask}};
}

std::string cellText(const CellBlock& c) {
    auto sides = [](const std::uint16_t* s) {
        return "left " + std::to_string(s[0]) + ", top " + std::to_string(s[1]) + ", right " + std::to_string(s[2]) +
               ", bottom " + std::to_string(s[3]) + " twips";
    };
    char mask[16];
    std::snprintf(mask, sizeof mask, "0x%03X", unsigned(c.cellMask));
    return "    cell border    " + sides(c.cellBorder) + "\n    cell padding   " + sides(c.cellPadding) +
           "\n    cell color     " + colorHex(c.cellColor) + (c.cellMask & CELL_COLOR ? "" : " (unset)") +
           "\n    cell v-align   " + (c.cellVAlign == 2 ? "bottom" : "middle") + "\n    cell mask      " + mask + "\n";
}

std::uint32_t parseColorField(const Json& value, const std::string& field) {
    // A number is taken as the stored value, with red in the lowest byte, whereas the text form
    // has red first.
    if (value.is_number_unsigned()) return value.get<std::uint32_t>();
    if (value.is_string()) {
        std::string s = value.get<std::string>();
        if (s.size() == 7 && s[0] == '#') {
            unsigned rgb = 0;
            // All six digits have to be used up: "#12G456" stops at the G and is refused. Red and
            // blue then change places, so "#336699" is stored as 0x996633.
            auto [p, ec] = std::from_chars(s.data() + 1, s.data() + 7, rgb, 16);
            if (ec == std::errc() && p == s.data() + 7)
                return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
        }
    }
    throw std::runtime_error("field \"" + field + "\": a colour is \"#RRGGBB\" or a number");
}

}  // namespace

std::string colorHex(std::uint32_t c) {
    // Exactly "#", six digits and the zero. Red is the lowest byte of the value, so 0x996633
    // prints as "#336699". The top byte is not shown, which is why cssColor tests it before
    // calling.
    char out[8];
    std::snprintf(out, sizeof out, "#%02X%02X%02X", unsigned(c & 0xFF), unsigned((c >> 8) & 0xFF), unsigned((c >> 16) & 0xFF));
    return out;
}

std::string points(double twips) {
    char out[32];
    // A point is 20 twips. to_chars writes the shortest digits that read back the same, with a "."
    // in any locale, so the result also works in CSS: 240 gives "12" and 230 gives "11.5".
    auto [p, ec] = std::to_chars(out, out + sizeof out, twips / 20.0);
    return std::string(out, ec == std::errc() ? p : out);
}

const char* styleKindName(std::uint16_t kind) { return kindName(kind); }

std::vector<std::pair<std::string, std::string>> recordRows(BlockRecord& record) {
    RecordView v = record.view();
    std::vector<std::pair<std::string, std::string>> rows;
    // 0 means that the record is based on no other, so no row is made for it.
    if (v.basedOn() != 0) rows.emplace_back("basedOn", "record " + std::to_string(v.basedOn()));
    for (const RecordField& f : RECORD_FIELDS)
        if (present(v, f)) rows.emplace_back(std::string(f.name), readable(v, f));
    for (const BlockEntry& e : record.entries) {
        // Reuses entryText and drops everything up to the first closing parenthesis and the
        // padding after it: "unknown (tag 999)" padded and followed by "12pt (240 twips)" leaves
        // "12pt (240 twips)".
        const std::string text = entryText(e);
        const std::size_t value = text.find_first_not_of(' ', text.find(')') + 1);
        rows.emplace_back(tagName(e.tag), value == std::string::npos ? std::string() : text.substr(value));
    }
    return rows;
}

std::string recordText(BlockRecord& record, std::size_t number) {
    RecordView v = record.view();
    std::string out = "\"" + hostkit::toUtf8(record.nameWide) + "\"  (" + kindName(v.styleKind()) + " style, record " +
                      std::to_string(number) + ", " + std::to_string(record.bytes.size()) + " bytes)\n";
    // Lays out one line in columns: the label in at least 27 characters, the raw name in at least
    // 15. The +1 keeps a space between them even when a label is longer than its column.
    auto line = [&](std::string_view raw, const std::string& value) {
        std::string label = labelOf(raw);
        label.resize(std::max<std::size_t>(label.size() + 1, 27), ' ');
        std::string name(raw);
        name.resize(std::max<std::size_t>(name.size() + 1, 15), ' ');
        out += "    " + label + name + value + "\n";
    };
    if (v.basedOn() != 0) line("basedOn", "record " + std::to_string(v.basedOn()));
    for (const RecordField& f : RECORD_FIELDS)
        if (present(v, f)) line(f.name, readable(v, f));
    // The masks are printed whole, so bits that belong to no known field can be seen as well.
    line("charMask", hex(v.charMask()) + ": " + joined(maskFields(v.charMask(), FieldMask::character)));
    line("paraMask", hex(v.paraMask()) + ": " + joined(maskFields(v.paraMask(), FieldMask::paragraph)));
    for (const BlockEntry& e : record.entries) {
        out += "    extension entry            " + entryText(e) + "\n";
        if (e.cell) out += cellText(*e.cell);
    }
    return out;
}

// Builds the form that recordFromJson reads. That function takes name, kind, basedOn, fields and
// the two masks from it; the number, recordLength, ansiBytes and entries are there for the reader.
Json recordJson(BlockRecord& record, std::size_t number) {
    RecordView v = record.view();
    Json j;
    j["number"] = number;
    j["name"] = hostkit::toUtf8(record.nameWide);
    j["kind"] = named(v.styleKind(), kindName(v.styleKind()));
    j["basedOn"] = v.basedOn();
    j["recordLength"] = v.recordLength();
    j["charMask"] = flagSet(v.charMask(), maskFields(v.charMask(), FieldMask::character));
    j["paraMask"] = flagSet(v.paraMask(), maskFields(v.paraMask(), FieldMask::paragraph));
    Json fields = Json::object();
    for (const RecordField& f : RECORD_FIELDS)
        if (present(v, f)) fields[std::string(f.name)] = jsonValue(v, f);
    j["fields"] = fields;
    // ANSI text beyond ASCII also as the bytes stored, for exactness: the
    // text above went through the code page.
    Json ansi = Json::object();
    for (const RecordField& f : RECORD_FIELDS) {
        if (!present(v, f) || f.type != FieldType::ansi32) continue;
        std::string hexBytes;
        bool high = false;
        // Two hex digits for each byte up to the first zero, so a lone 0xE9 gives "E9". Text of
        // plain ASCII is left out below.
        for (std::size_t i = 0; i < FACE_NAME_BYTES && v.u8(f.offset + i); ++i) {
            char h[4];
            std::snprintf(h, sizeof h, "%02X", unsigned(v.u8(f.offset + i)));
            hexBytes += h;
            high = high || v.u8(f.offset + i) >= 0x80;
        }
        if (high) ansi[std::string(f.name)] = hexBytes;
    }
    if (!ansi.empty()) j["ansiBytes"] = ansi;
    Json entries = Json::array();
    for (const BlockEntry& e : record.entries) {
        Json je{{"tag", named(e.tag, tagName(e.tag))}, {"size", e.size}};
        // An entry carries either a number with its unit or a keyword code, and the JSON has the
        // members of one or the other.
        if (e.value) {
            je["unit"] = named(e.code, e.code == ENTRY_CODE_TWIPS ? "twips" : "number");
            je["value"] = *e.value;
        } else {
            je["keyword"] = named(e.code, valueCodeName(e.code));
        }
        if (e.cell) je["cell"] = cellJson(*e.cell);
        entries.push_back(je);
    }
    j["entries"] = entries;
    return j;
}

// Opens the object and its "records" array by hand so that records can be written one at a time,
// without holding the whole document in memory. Calls to add follow, then one finish, which closes
// both.
RecordJsonWriter::RecordJsonWriter(Output& out) : out_(out) {
    out_.write(std::string("{\n  \"format\": \"") + RECORDS_FORMAT + "\",\n  \"version\": " + std::to_string(RECORDS_VERSION) +
               ",\n  \"records\": [");
}

void RecordJsonWriter::add(BlockRecord& record, std::size_t number) {
    // Each record as the pretty printer lays it out two levels down.
    std::string text = recordJson(record, number).dump(2);
    // The comma goes before each record except the first, so none is left over after the last one.
    std::string indented = count_++ ? ",\n    " : "\n    ";
    indented.reserve(text.size() + text.size() / 8);
    // Only the printer's own line breaks are found here, since a line break inside a JSON string
    // is written as an escape. Indenting after them cannot change a value.
    for (char c : text) {
        indented.push_back(c);
        if (c == '\n') indented += "    ";
    }
    out_.write(indented);
}

// Without records the bracket closes on the same line and gives "[]".
void RecordJsonWriter::finish() { out_.write(count_ ? "\n  ]\n}\n" : "]\n}\n"); }

// Closes the array as the other finish does, then adds the given members after "records" in the
// same object.
void RecordJsonWriter::finish(const Json& members) {
    std::string tail = count_ ? "\n  ]" : "]";
    for (auto it = members.begin(); it != members.end(); ++it) {
        // The replace handler puts a replacement character where a string is not valid UTF-8; by
        // default dump would throw.
        const std::string text = it.value().dump(2, ' ', false, Json::error_handler_t::replace);
        std::string indented;
        indented.reserve(text.size() + text.size() / 8);
        for (char c : text) {
            indented.push_back(c);
            if (c == '\n') indented += "  ";
        }
        // The key goes through Json as well, which quotes and escapes it.
        tail += ",\n  " + Json(it.key()).dump() + ": " + indented;
    }
    out_.write(tail + "\n}\n");
}

namespace {

// The integer of a JSON value that must fit [low, high]; an enum may come as
// {"value": n, ...}.
std::int64_t integerIn(const Json& value, std::int64_t low, std::int64_t high, const std::string& what) {
    // Takes the plain number or the object that named and flagSet write. Only "value" counts, and
    // a name or list of flags beside it is ignored.
    const Json& v = value.is_object() && value.contains("value") ? value["value"] : value;
    if (!v.is_number_integer()) throw std::runtime_error(what + " is an integer");
    // Checked before the conversion to a signed number, which would wrap: 18446744073709551615
    // would turn into -1 and pass the range of an s16 field.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        throw std::runtime_error(what + ": " + v.dump() + " is outside " + std::to_string(low) + ".." + std::to_string(high));
    std::int64_t n = v.get<std::int64_t>();
    if (n < low || n > high)
        throw std::runtime_error(what + ": " + std::to_string(n) + " is outside " + std::to_string(low) + ".." + std::to_string(high));
    return n;
}

// The bounds are those of the stored type, so a number that passes integerIn can be narrowed to it
// without loss.
void rangeOf(FieldType t, std::int64_t& low, std::int64_t& high) {
    switch (t) {
    case FieldType::u8: low = 0, high = 0xFF; break;
    case FieldType::u16: low = 0, high = 0xFFFF; break;
    case FieldType::s16: low = -0x8000, high = 0x7FFF; break;
    default: low = 0, high = 0xFFFFFFFF; break;
    }
}

// An enum field given by name: its number, or -1 when the name is not one.
std::int64_t enumByName(const RecordField& f, const std::string& name) {
    // Compares with the names used for printing, so whatever is printed can also be read.
    if (f.meaning == FieldMeaning::listKind)
        for (std::uint16_t k = 0; k < 8; ++k)
            if (name == listKindName(k)) return k;
    if (f.meaning == FieldMeaning::bullet)
        for (std::uint8_t b : {BULLET_DISC, BULLET_CIRCLE, BULLET_SQUARE})
            if (name == bulletName(b)) return b;
    // Any string for a purely numeric field ends here too, so "12" in quotes is refused by the
    // caller.
    return -1;
}

}  // namespace

// Makes an empty record with its name and kind, fills in the fields through a view, and writes the
// masks last. Errors are plain runtime_errors without a place; recordsFromJson adds the file and
// the style's number.
BlockRecord recordFromJson(const Json& style) {
    if (!style.is_object()) throw std::runtime_error("a style is a JSON object");
    if (!style.contains("name") || !style["name"].is_string()) throw std::runtime_error("a style needs a \"name\" string");
    std::string name = style["name"].get<std::string>();
    std::uint16_t kind = STYLE_PARAGRAPH;
    if (style.contains("kind")) {
        const Json& k = style["kind"];
        // Any 16-bit number is accepted as well, so a record that is neither paragraph nor
        // character can be read back by its value, though not by the word "neither".
        if (k == "paragraph") kind = STYLE_PARAGRAPH;
        else if (k == "character") kind = STYLE_CHARACTER;
        else if (k.is_number() || k.is_object()) kind = std::uint16_t(integerIn(k, 0, 0xFFFF, "kind"));
        else throw std::runtime_error("kind is 1, 2, \"paragraph\" or \"character\"");
    }
    std::int16_t basedOn = 0;
    // The upper bound is that of the signed 16-bit variable it is narrowed to.
    if (style.contains("basedOn")) basedOn = std::int16_t(integerIn(style["basedOn"], 0, 0x7FFF, "basedOn"));
    std::u16string wideName = hostkit::fromUtf8(name);
    // nameBytes is a u16 that counts the zero unit too.
    constexpr std::size_t MAX_NAME_UNITS = 0xFFFF / 2 - 1;
    // The limit is 32766: with the zero unit that makes 32767 units or 65534 bytes. One unit more
    // would take 65536, which a u16 cannot hold.
    if (wideName.size() > MAX_NAME_UNITS)
        throw std::runtime_error("name: " + std::to_string(wideName.size()) + " UTF-16 units, more than the " +
                                 std::to_string(MAX_NAME_UNITS) + " a record's nameBytes can count");
    BlockRecord r = hostkit::makeRecord(wideName, kind, basedOn);
    // The view writes into r's own bytes, so r has to outlive it and what is set through v is in
    // the record returned.
    RecordView v = r.view();
    // Each field given adds its presence bit to one of these, so a style normally needs no masks
    // of its own.
    std::uint32_t charMask = 0, paraMask = 0;
    if (style.contains("fields")) {
        const Json& fields = style["fields"];
        if (!fields.is_object()) throw std::runtime_error("\"fields\" is an object");
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const RecordField* f = findRecordField(it.key());
            if (!f) throw std::runtime_error("no field called \"" + it.key() + "\"");
            const Json& value = it.value();
            if (f->meaning == FieldMeaning::text) {
                if (!value.is_string()) throw std::runtime_error("field \"" + it.key() + "\" is a string");
                std::string text = value.get<std::string>();
                if (f->type == FieldType::ansi32) {
                    std::u16string wide = hostkit::fromUtf8(text);
                    std::string ansi = hostkit::utf8ToAnsi(text);
                    // Longer names are cut at the field's size. One that fills it has no zero
                    // behind it, which textOf and faceOf allow for.
                    for (std::size_t i = 0; i < FACE_NAME_BYTES && i < ansi.size(); ++i) v.setU8(f->offset + i, std::uint8_t(ansi[i]));
                    // The ANSI name alone also fills the wide one. If the style gives faceNameWide
                    // itself, that value stands, whichever of the two is handled first.
                    if (!fields.contains("faceNameWide"))
                        for (std::size_t i = 0; i < FACE_NAME_WIDE_UNITS && i < wide.size(); ++i) v.setU16(recoff::faceNameWide + 2 * i, wide[i]);
                } else {
                    std::u16string wide = hostkit::fromUtf8(text);
                    for (std::size_t i = 0; i < FACE_NAME_WIDE_UNITS && i < wide.size(); ++i) v.setU16(f->offset + 2 * i, wide[i]);
                }
            } else if (f->meaning == FieldMeaning::color) {
                v.setU32(f->offset, parseColorField(value, it.key()));
            } else if (f->meaning == FieldMeaning::alignment) {
                std::uint16_t bits = 0;
                // Goes by the name, unlike integerIn, which goes by the value. A bare number is
                // refused here.
                const Json& a = value.is_object() && value.contains("name") ? value["name"] : value;
                if (a == "left") bits = PF_ALIGN_LEFT;
                else if (a == "right") bits = PF_ALIGN_RIGHT;
                else if (a == "center") bits = PF_ALIGN_CENTER;
                else if (a == "justify") bits = PF_ALIGN_JUSTIFY;
                else throw std::runtime_error("field \"alignment\" is left, right, center or justify");
                // Replaces only the alignment bits and keeps the rest of the word, so alignment
                // and paraFlags may come in either order.
                v.setU16(f->offset, std::uint16_t((v.u16(f->offset) & PF_OTHER_MASK) | bits));
            } else {
                std::int64_t low, high;
                rangeOf(f->type, low, high);
                const std::string what = "field \"" + it.key() + "\" (" + labelOf(it.key()) + ")";
                // A string is looked up as a name, anything else has to be an integer in the range
                // of the field's type.
                std::int64_t n = value.is_string() ? enumByName(*f, value.get<std::string>()) : 0;
                if (value.is_string() && n < 0) throw std::runtime_error(what + ": no value is called \"" + value.get<std::string>() + "\"");
                if (!value.is_string()) n = integerIn(value, low, high, what);
                switch (f->type) {
                case FieldType::u8: v.setU8(f->offset, std::uint8_t(n)); break;
                // For paraFlags the alignment bits already in the word are kept, and any in the
                // given number are dropped.
                case FieldType::u16:
                // Negative numbers are stored as two's complement: -240 becomes 0xFF10, which
                // reads back as -240 through s16.
                case FieldType::s16:
                    if (f->meaning == FieldMeaning::paraFlags)
                        v.setU16(f->offset, std::uint16_t((v.u16(f->offset) & PF_ALIGN_MASK) | (n & PF_OTHER_MASK)));
                    else
                        v.setU16(f->offset, std::uint16_t(n));
                    break;
                case FieldType::u32: v.setU32(f->offset, std::uint32_t(n)); break;
                default: break;
                }
            }
            (f->mask == FieldMask::character ? charMask : paraMask) |= f->bit;
        }
    }
    // A mask given outright replaces the collected one and is not merged with it. A charMask of 0
    // therefore leaves the character fields stored but marked as not present.
    if (style.contains("charMask")) charMask = std::uint32_t(integerIn(style["charMask"], 0, 0xFFFFFFFF, "charMask"));
    if (style.contains("paraMask")) paraMask = std::uint32_t(integerIn(style["paraMask"], 0, 0xFFFFFFFF, "paraMask"));
    v.setCharMask(charMask);
    v.setParaMask(paraMask);
    return r;
}

// Accepts a bare list of styles or an object that holds one under "records" or "styles". One bad
// style fails the whole call, so no partial list is returned.
std::vector<std::vector<std::uint8_t>> recordsFromJson(const std::vector<std::uint8_t>& text, const std::string& path) {
    Json doc;
    try {
        doc = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        throw ToolError(path + ": bad JSON: " + e.what());
    }
    // Points into doc and copies nothing, so doc has to stay unchanged while the styles are read.
    const Json* styles = &doc;
    // The format is checked only if present, so a hand-written file may leave it out.
    if (doc.is_object() && doc.contains("format") && doc["format"] != RECORDS_FORMAT)
        throw ToolError(path + ": \"format\" is " + doc["format"].dump() + ", not \"" + RECORDS_FORMAT + "\"");
    // The integer test comes first, because get would throw on a string; anything that is not an
    // integer is refused like a newer version.
    if (doc.is_object() && doc.contains("version") && !(doc["version"].is_number_integer() && doc["version"].get<std::int64_t>() <= RECORDS_VERSION))
        throw ToolError(path + ": records format version " + doc["version"].dump() + "; this qmcss reads up to " +
                        std::to_string(RECORDS_VERSION));
    // "records" wins if an object has both.
    if (doc.is_object() && doc.contains("records")) styles = &doc["records"];
    else if (doc.is_object() && doc.contains("styles")) styles = &doc["styles"];
    if (!styles->is_array()) throw ToolError(path + ": expected a list of styles (or an object with \"styles\")");
    // The style table counts its records in a u16.
    if (styles->size() > 0xFFFF)
        throw ToolError(path + ": " + std::to_string(styles->size()) + " styles, more than the 65535 a document holds");
    std::vector<std::vector<std::uint8_t>> records;
    std::size_t n = 0;
    for (const Json& style : *styles) {
        // Counted before the style is read, so messages number the styles from 1.
        ++n;
        try {
            records.push_back(recordFromJson(style).bytes);
        } catch (const std::exception& e) {
            // At most 60 bytes of the name go into the message, so a very long one does not bury
            // the reason. A style that is no object or has no name string is told by its number
            // alone.
            std::string name = style.is_object() && style.contains("name") && style["name"].is_string()
                                   ? " \"" + style["name"].get<std::string>().substr(0, 60) + "\"" : "";
            throw ToolError(path + ": style " + std::to_string(n) + name + ": " + e.what());
        }
    }
    return records;
}

}  // namespace qmcss
