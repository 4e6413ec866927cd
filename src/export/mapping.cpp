// The based-on reduction and the record-to-declaration mapping of the
// export. Field offsets and flag bits are the host's (host_record.h), the
// fields the reduction compares and what it clears them to are the record
// field table's (record_fields.h); numbers become text through the
// classic-locale formatters (format.h).
#include "export/mapping.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

#include "base/record_fields.h"
#include "base/result.h"
#include "base/text.h"
#include "export/format.h"
#include "platform/platform.h"

namespace qm {

namespace {

namespace rt = ruletext;
using rt::put;

// Calls f with each index of a table of N rows, as a constant
// (std::integral_constant), so that every row's tests and calls are made
// with the row known at compile time: the rows cost no more than the same
// code written out.
template <std::size_t N, class F>
void forEachRow(F&& f) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (f(std::integral_constant<std::size_t, I>{}), ...);
    }(std::make_index_sequence<N>{});
}

// The ANSI face name as stored: up to its first zero byte, at most 32 bytes
// when the field is full and has none.
template <class Fields>
std::string_view faceText(const Fields& r) {
    const char* face = reinterpret_cast<const char*>(r.faceName());
    const void* zero = std::memchr(face, 0, FACE_NAME_BYTES);
    const std::size_t length = zero ? std::size_t(static_cast<const char*>(zero) - face) : FACE_NAME_BYTES;
    return std::string_view(face, length);
}

// Whether field I of the record field table holds the same value in child
// as in parent, in the bits the field covers; the ANSI face name is
// compared as text up to its first zero.
template <std::size_t I, class Fields>
bool sameValue(ConstRecordView child, const Fields& parent) {
    constexpr const RecordField& f = RECORD_FIELDS[I];
    if constexpr (f.type == FieldType::u8)
        return ((child.u8(f.offset) ^ parent.u8(f.offset)) & f.valueBits) == 0;
    else if constexpr (f.type == FieldType::u16 || f.type == FieldType::s16)
        return ((child.u16(f.offset) ^ parent.u16(f.offset)) & f.valueBits) == 0;
    else if constexpr (f.type == FieldType::u32)
        return ((child.u32(f.offset) ^ parent.u32(f.offset)) & f.valueBits) == 0;
    else
        return faceText(child) == faceText(parent);
}

// Stores field I's cleared value in the bits it covers (text: zeros); a
// character field also loses its presence bit.
template <std::size_t I>
void clearField(const RecordView& child) {
    constexpr const RecordField& f = RECORD_FIELDS[I];
    constexpr std::uint32_t keep = ~f.valueBits, value = f.cleared.value & f.valueBits;
    if constexpr (f.type == FieldType::u8)
        child.setU8(f.offset, std::uint8_t((child.u8(f.offset) & keep) | value));
    else if constexpr (f.type == FieldType::u16 || f.type == FieldType::s16)
        child.setU16(f.offset, std::uint16_t((child.u16(f.offset) & keep) | value));
    else if constexpr (f.type == FieldType::u32)
        child.setU32(f.offset, (child.u32(f.offset) & keep) | value);
    else
        std::memset(child.bytes() + f.offset, 0, fieldBytes(f.type));
    if constexpr (f.mask == FieldMask::character) child.clearCharMask(f.bit);
}

constexpr std::size_t FIELD_COUNT = std::size(RECORD_FIELDS);

// Every bit of the cleared column.
constexpr std::uint32_t ALL_CLEARED = [] {
    std::uint32_t bits = 0;
    for (const RecordField& f : RECORD_FIELDS) bits |= f.cleared.bit;
    return bits;
}();

// The cleared bits of the fields child shares with parent: a record view,
// or the ComparedFields kept of a reduced parent. A bit that several fields
// share is set only when each of them that is compared is equal.
template <class Fields>
std::uint32_t sharedFields(ConstRecordView child, const Fields& parent) {
    std::uint32_t differs = 0;
    forEachRow<FIELD_COUNT>([&](auto i) {
        if constexpr (reductionCompares(RECORD_FIELDS[i]))
            if (!sameValue<i>(child, parent)) differs |= RECORD_FIELDS[i].cleared.bit;
    });
    return ALL_CLEARED & ~differs;
}

// Clears in record the fields of the cleared bits.
void clearFields(const RecordView& record, std::uint32_t cleared) {
    forEachRow<FIELD_COUNT>([&](auto i) {
        constexpr std::uint32_t bit = RECORD_FIELDS[i].cleared.bit;
        if constexpr (bit != 0)
            if ((cleared & bit) != 0) clearField<i>(record);
    });
}

}  // namespace

bool equalsAsciiNoCase(std::u16string_view name, std::string_view ascii) {
    if (name.size() != ascii.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i];
        if (unit >= 0x80 || lowerAscii(char(unit)) != lowerAscii(ascii[i])) return false;
    }
    return true;
}

void reduceAgainstBasedOn(StyleRecords& records, std::size_t index, Reduction& reduction) {
    reduction = Reduction();
    const ConstRecordView child = records.stored(index);
    const std::int16_t basedOn = child.basedOn();
    // A number past the end of the table refers to no record.
    if (basedOn > 1 && std::size_t(basedOn) <= records.count() && !records.namedBody(std::size_t(basedOn) - 1)) {
        const std::size_t parentIndex = std::size_t(basedOn) - 1;
        reduction.reduced = true;
        if (parentIndex == index) {
            // A record based on its own number shares everything with itself.
            reduction.cleared = sharedFields(child, child);
        } else if (const ComparedFields* reduced = records.reduced(parentIndex)) {
            reduction.cleared = sharedFields(child, *reduced);
        } else {
            // Not reduced (yet): compared as the host stored it.
            reduction.cleared = sharedFields(child, records.stored(parentIndex));
        }
    }
    if (!reduction.reduced) {
        if (records.isParent(index)) records.keep(index, child);
        return;
    }
    const RecordView reduced = records.working(index);
    clearFields(reduced, reduction.cleared);
    // Single spacing is what a reduced style gets anyway.
    if (reduced.lineSpacing() == 100) reduced.setLineSpacing(0);
    reduction.lineSpacing = reduced.lineSpacing();
    if (records.isParent(index)) records.keep(index, reduced);
}

namespace {

// What each unit below 0x80 becomes in a selector: itself, '_' for a space,
// and REFUSED for a character no selector may hold. Every other byte it
// gives is below 0x80, so the bytes or'ed together show a refused one.
constexpr unsigned char REFUSED = 0xFF;
constexpr std::array<unsigned char, 0x80> NARROW = [] {
    std::array<unsigned char, 0x80> t{};
    for (std::size_t c = 0; c < t.size(); ++c) t[c] = static_cast<unsigned char>(c);
    for (unsigned char c : STYLE_NAME_REFUSED) t[c] = REFUSED;
    t[' '] = '_';
    return t;
}();

}  // namespace

// No code page takes more than three bytes for a UTF-16 unit, so the text
// usually converts in one call into room of that size; only when that call
// fails is the room asked for, as the conversion API has it, and the
// conversion made again in exactly that room, with the same result as
// always doing so.
//
// Every ANSI code page turns each unit below 0x80 into the byte of the same
// value, so a name without higher units is narrowed here, with the same
// result as the conversion.
void appendSelectorForName(std::string& out, std::u16string_view name) {
    if (name.empty()) return;
    const std::size_t start = out.size();
    char16_t high = 0;
    for (char16_t unit : name) high |= unit;
    if (high < 0x80) {
        out.resize(start + name.size());
        unsigned seen = 0;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const unsigned char c = NARROW[name[i]];
            seen |= c;
            out[start + i] = static_cast<char>(c);
        }
        if ((seen & 0x80) != 0) raise(FLT_ERR_STYLENAME);
        return;
    }
    // Names are at most 32767 units (nameBytes is 16-bit), so the counts fit.
    const int units = int(name.size());
    out.resize(start + 3 * name.size());
    int written = platform::wideToAnsi(name.data(), units, out.data() + start, 3 * units);
    if (written <= 0) {
        const int needed = platform::wideToAnsi(name.data(), units, nullptr, 0);
        if (needed <= 0) raise(FLT_ERR_GENERAL);
        out.resize(start + std::size_t(needed));
        written = platform::wideToAnsi(name.data(), units, out.data() + start, needed);
        if (written <= 0) raise(FLT_ERR_GENERAL);
    }
    out.resize(start + std::size_t(written));
    for (std::size_t i = start; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c >= 0x80) continue;
        if (NARROW[c] == REFUSED) raise(FLT_ERR_STYLENAME);
        out[i] = static_cast<char>(NARROW[c]);
    }
}

// Narrowed as it is read; a unit from 0x80 on sends the whole name through
// the code page. Four units are taken at a step while each of them is
// below 0x80 and none is zero, which one test of the four shows: then each
// unit's high byte is zero and its low byte is the character.
void appendSelectorForStoredName(std::string& out, const std::uint8_t* text, std::size_t units) {
    const std::size_t start = out.size();
    out.resize(start + units);
    char* narrowed = out.data() + start;
    unsigned seen = 0;
    std::size_t length = 0;
    constexpr std::uint64_t HIGH = 0xFF80FF80FF80FF80ull, CARRY = 0x7FFF7FFF7FFF7FFFull,
                            NONZERO = 0x8000800080008000ull;
    for (; length + 4 <= units; length += 4) {
        const std::uint8_t* four = text + 2 * length;
        const std::uint64_t w = std::uint64_t(loadU32(four)) | std::uint64_t(loadU32(four + 4)) << 32;
        if ((w & HIGH) != 0 || ((w + CARRY) & NONZERO) != NONZERO) break;
        const auto narrow = [&](std::size_t k) {
            const unsigned char c = NARROW[four[2 * k]];
            seen |= c;
            narrowed[length + k] = static_cast<char>(c);
        };
        narrow(0), narrow(1), narrow(2), narrow(3);
    }
    for (; length < units; ++length) {
        const unsigned unit = loadU16(text + 2 * length);
        if (unit == 0) break;
        if (unit >= 0x80) {
            out.resize(start);
            std::u16string name;
            for (std::size_t i = 0; i < units; ++i) {
                const char16_t u = char16_t(loadU16(text + 2 * i));
                if (u == 0) break;
                name += u;
            }
            appendSelectorForName(out, name);
            return;
        }
        const unsigned char c = NARROW[unit];
        seen |= c;
        narrowed[length] = static_cast<char>(c);
    }
    out.resize(start + length);
    if ((seen & 0x80) != 0) raise(FLT_ERR_STYLENAME);
}

namespace {

// What a record holds that decides which declarations it gives, as bits: a
// paragraph style's paraFlags bits 0..13 as they are, and above them the
// facts below. A character style's fields count only where its charMask
// has their bit; a paragraph style's always do.
constexpr std::uint32_t H_PARAGRAPH = 1u << 16;     // a paragraph style
constexpr std::uint32_t H_INDENTS = 1u << 17;       // a paragraph style other than body
constexpr std::uint32_t H_LINE_SPACING = 1u << 18;  // a paragraph style whose reduced line spacing is not 0
constexpr std::uint32_t H_FRAME = 1u << 19;         // a paragraph style with a framed side
constexpr std::uint32_t H_LIST = 1u << 20;          // a paragraph style with a list kind other than 0 and none
constexpr std::uint32_t H_NUMBERED = 1u << 21;      // ... that numbers its items
constexpr std::uint32_t H_BULLETED = 1u << 22;      // ... that marks them with a bullet
constexpr std::uint32_t H_FACE = 1u << 23;          // a face name that is not empty
constexpr std::uint32_t H_SIZE = 1u << 24;          // a font height other than 0
constexpr std::uint32_t H_WEIGHT = 1u << 25;        // a font weight other than 0
constexpr std::uint32_t H_ITALIC = 1u << 26;        // the italic flag
constexpr std::uint32_t H_UNDERLINE = 1u << 27;     // underline set
constexpr std::uint32_t H_STRIKE = 1u << 28;        // strike-out set
constexpr std::uint32_t H_DECORATION = 1u << 29;    // either, or charMask states the decoration (even as none)
constexpr std::uint32_t H_TEXT_COLOR = 1u << 30;    // a text colour
constexpr std::uint32_t H_BACK_COLOR = 1u << 31;    // a background colour (neither of the two "none" values)
static_assert(std::uint32_t(PF_OTHER_MASK) < H_PARAGRAPH, "the flags lie below the facts");

// What a declaration's value is written from: the record's own fields (as
// the host stored them), the reduced record's line spacing (from which the
// reduction drops single spacing) and what the record holds.
struct Source {
    ConstRecordView r;
    std::uint16_t spacing;
    std::uint32_t holds;
    int pixelsPerInch;
};

std::uint32_t paragraphHolds(ConstRecordView r, std::uint16_t spacing, bool bodyStyle) {
    std::uint32_t holds = H_PARAGRAPH | (r.paraFlags() & PF_OTHER_MASK);
    if (!bodyStyle) holds |= H_INDENTS;
    if (spacing != 0) holds |= H_LINE_SPACING;
    if (r.frameFlags() & FRAME_SIDES) holds |= H_FRAME;
    // Kind 0 is a list kind never set, which is no list, as 1 is.
    const std::uint16_t kind = r.listKind();
    if (kind != LIST_NONE && kind != 0)
        holds |= H_LIST | (kind >= LIST_DECIMAL && kind <= LIST_LOWER_ROMAN ? H_NUMBERED : H_BULLETED);
    return holds;
}

std::uint32_t characterHolds(ConstRecordView r, bool paragraph) {
    const std::uint32_t charMask = r.charMask();
    const std::uint32_t present = paragraph ? ~0u : charMask;
    std::uint32_t holds = 0;
    if ((present & CHAR_FACE) && r.faceName()[0] != 0) holds |= H_FACE;
    if ((present & CHAR_SIZE) && r.fontHeight() != 0) holds |= H_SIZE;
    if ((present & CHAR_WEIGHT) && r.fontWeight() != 0) holds |= H_WEIGHT;
    if (present & CHAR_ITALIC) holds |= H_ITALIC;
    if ((present & CHAR_UNDERLINE) && r.underline()) holds |= H_UNDERLINE;
    if ((present & CHAR_STRIKE) && r.strikeOut()) holds |= H_STRIKE;
    // A style that states "no decoration" says so in CSS too, paragraph
    // styles as well as character styles: without it the statement would
    // be lost on the way back.
    if ((holds & (H_UNDERLINE | H_STRIKE)) || (charMask & (CHAR_UNDERLINE | CHAR_STRIKE))) holds |= H_DECORATION;
    if ((present & CHAR_TEXT_COLOR) && r.textColor() != TEXT_COLOR_UNSET) holds |= H_TEXT_COLOR;
    const std::uint32_t back = r.backColor();
    if ((present & CHAR_BACK_COLOR) && back != BACK_COLOR_CLEARED && back != BACK_COLOR_UNSET) holds |= H_BACK_COLOR;
    return holds;
}

// ---- How values are written --------------------------------------------
//
// Each writes its value at `at` and returns the end of what it wrote.

char* putPoints(char* at, std::int32_t twips) { return put(rt::putPoints(at, twips), "pt"); }

// The value of border-width or padding for the framed sides (frame flags &
// 0xF: 0x1 left, 0x2 right, 0x4 top, 0x8 bottom): set is the width or
// distance of a framed side with its unit, clear the same unit with 0.
char* putSideValues(char* at, unsigned sides, std::string_view set, std::string_view clear) {
    auto side = [&](bool on) { at = put(at, on ? set : clear); };
    auto space = [&] { at = put(at, ' '); };
    const bool left = sides & FRAME_LEFT, right = sides & FRAME_RIGHT;
    const bool top = sides & FRAME_TOP, bottom = sides & FRAME_BOTTOM;
    switch (sides) {
    case FRAME_SIDES: side(true); return at;
    case FRAME_TOP | FRAME_BOTTOM: side(true), space(), side(false); return at;
    case FRAME_LEFT | FRAME_RIGHT: side(false), space(), side(true); return at;
    default: break;
    }
    if (left == right) {
        side(top), space(), side(left), space(), side(bottom);
        return at;
    }
    side(top), space(), side(right), space(), side(bottom), space(), side(left);
    return at;
}

char* textAlign(const Source& s, char* at) {
    switch (s.r.paraFlags() & PF_ALIGN_MASK) {
    case PF_ALIGN_LEFT: return put(at, "left");
    case PF_ALIGN_RIGHT: return put(at, "right");
    case PF_ALIGN_CENTER: return put(at, "center");
    default: return put(at, "justify");
    }
}

char* margin(const Source& s, char* at) {
    const std::int16_t sides[] = {s.r.spaceBefore(), s.r.rightIndent(), s.r.spaceAfter(), s.r.leftIndent()};
    for (std::size_t i = 0; i < std::size(sides); ++i) {
        if (i != 0) at = put(at, ' ');
        at = putPoints(at, sides[i]);
    }
    return at;
}

char* textIndent(const Source& s, char* at) { return putPoints(at, s.r.firstIndent()); }

// Bit 15 set: exact twips; else a percentage.
char* lineHeight(const Source& s, char* at) {
    if (s.spacing & 0x8000) return putPoints(at, s.spacing & 0x7FFF);
    return put(rt::putInteger(at, s.spacing), '%');
}

char* borderStyle(const Source& s, char* at) { return put(at, (s.r.frameFlags() & FRAME_DOUBLE) ? "double" : "solid"); }

char* borderWidth(const Source& s, char* at) {
    char set[NUMBER_TEXT_BYTES + 2];
    char* end = writeInteger(set, roundTwipsToPixels(s.r.frameWidth(), s.pixelsPerInch));
    *end++ = 'p';
    *end++ = 'x';
    return putSideValues(at, s.r.frameFlags() & FRAME_SIDES, std::string_view(set, std::size_t(end - set)), "0px");
}

char* padding(const Source& s, char* at) {
    char set[NUMBER_TEXT_BYTES + 2];
    char* end = writeTwipsAsPoints(set, s.r.frameDistance());
    *end++ = 'p';
    *end++ = 't';
    return putSideValues(at, s.r.frameFlags() & FRAME_SIDES, std::string_view(set, std::size_t(end - set)), "0pt");
}

char* listStyleType(const Source& s, char* at) {
    switch (s.r.listKind()) {
    case LIST_DECIMAL: return put(at, "decimal");
    case LIST_LOWER_ALPHA: return put(at, "lower-alpha");
    case LIST_UPPER_ALPHA: return put(at, "upper-alpha");
    case LIST_UPPER_ROMAN: return put(at, "upper-roman");
    case LIST_LOWER_ROMAN: return put(at, "lower-roman");
    default: break;
    }
    switch (s.r.bulletChar()) {
    case BULLET_CIRCLE: return put(at, "circle");
    case BULLET_SQUARE: return put(at, "square");
    default: return put(at, "disc");
    }
}

char* listStylePosition(const Source& s, char* at) { return put(at, s.r.firstIndent() < 0 ? "outside" : "inside"); }

// One pair of enclosing quotes is dropped, as the style sheet drops it from
// a declaration.
char* fontFamily(const Source& s, char* at) { return put(at, strippedQuotes(faceText(s.r))); }

char* fontSize(const Source& s, char* at) { return putPoints(at, -std::int32_t(s.r.fontHeight())); }

char* fontWeight(const Source& s, char* at) { return put(at, s.r.fontWeight() == 700 ? "bold" : "normal"); }

char* fontStyle(const Source& s, char* at) { return put(at, s.r.italic() ? "italic" : "normal"); }

char* textDecoration(const Source& s, char* at) {
    if (!(s.holds & (H_UNDERLINE | H_STRIKE))) return put(at, "none");
    if (s.holds & H_UNDERLINE) at = put(at, "underline ");
    if (s.holds & H_STRIKE) at = put(at, "line-through");
    return at;
}

char* color(const Source& s, char* at) { return rt::putColor(at, s.r.textColor()); }

char* backgroundColor(const Source& s, char* at) { return rt::putColor(at, s.r.backColor()); }

// ---- The declarations, in the order they are written ------------------

// One declaration: its property; the fields its value comes from (the
// reduction's cleared bits: it is left out when every one of them was
// cleared); what the record must hold for it to apply (all of the bits);
// and its value: a keyword, or written by a function.
struct Declaration {
    PropertyId property;
    std::uint32_t fields;
    std::uint32_t applies;
    std::string_view keyword;
    char* (*write)(const Source&, char*);
};

constexpr std::uint32_t F_FLAGS = clearedBit("paraFlags");
constexpr std::uint32_t F_MARGIN =
    clearedBit("spaceBefore") | clearedBit("rightIndent") | clearedBit("spaceAfter") | clearedBit("leftIndent");
constexpr std::uint32_t F_FIRST = clearedBit("firstIndent");
constexpr std::uint32_t F_FRAME_FLAGS = clearedBit("frameFlags");
// The width and the padding go together: both stay unless the whole frame
// was cleared.
constexpr std::uint32_t F_FRAME = F_FRAME_FLAGS | clearedBit("frameWidth") | clearedBit("frameDistance");
constexpr std::uint32_t F_LIST_KIND = clearedBit("listKind");
constexpr std::uint32_t H_FRAMED = H_PARAGRAPH | H_FRAME;
// A paragraph style with the paraFlags bit flag.
constexpr std::uint32_t paragraphFlag(std::uint32_t flag) { return H_PARAGRAPH | flag; }
static_assert(clearedBit("alignment") == F_FLAGS, "the alignment goes with the other paragraph flags");

constexpr Declaration DECLARATIONS[] = {
    {PROP_TEXT_ALIGN, F_FLAGS, H_PARAGRAPH, {}, textAlign},
    {PROP_PAGE_BREAK_INSIDE, F_FLAGS, paragraphFlag(PF_KEEP_TOGETHER), "avoid", nullptr},
    {PROP_PAGE_BREAK_AFTER, F_FLAGS, paragraphFlag(PF_KEEP_WITH_NEXT), "avoid", nullptr},
    {PROP_PAGE_BREAK_BEFORE, F_FLAGS, paragraphFlag(PF_PAGE_BREAK_BEFORE), "always", nullptr},
    {PROP_WIDOWS, F_FLAGS, paragraphFlag(PF_WIDOWS_2), "2", nullptr},
    {PROP_ORPHANS, F_FLAGS, paragraphFlag(PF_WIDOWS_2), "2", nullptr},
    {PROP_WIDOWS, F_FLAGS, paragraphFlag(PF_WIDOWS_3), "3", nullptr},
    {PROP_ORPHANS, F_FLAGS, paragraphFlag(PF_WIDOWS_3), "3", nullptr},
    {PROP_WIDOWS, F_FLAGS, paragraphFlag(PF_WIDOWS_4), "4", nullptr},
    {PROP_ORPHANS, F_FLAGS, paragraphFlag(PF_WIDOWS_4), "4", nullptr},
    {PROP_MARGIN, F_MARGIN, H_PARAGRAPH | H_INDENTS, {}, margin},
    {PROP_TEXT_INDENT, F_FIRST, H_PARAGRAPH | H_INDENTS, {}, textIndent},
    {PROP_LINE_HEIGHT, clearedBit("lineSpacing"), H_PARAGRAPH | H_LINE_SPACING, {}, lineHeight},
    // Border and padding declarations without a display make a table cell
    // of the style when the CSS is read again; "block" keeps it the framed
    // paragraph it is.
    {PROP_DISPLAY, F_FRAME, H_FRAMED, "block", nullptr},
    {PROP_BORDER_COLOR, F_FRAME_FLAGS, H_FRAMED, "black", nullptr},
    {PROP_BORDER_STYLE, F_FRAME_FLAGS, H_FRAMED, {}, borderStyle},
    {PROP_BORDER_WIDTH, F_FRAME, H_FRAMED, {}, borderWidth},
    {PROP_PADDING, F_FRAME, H_FRAMED, {}, padding},
    // A numbered list's type is its kind; a bulleted one's also its bullet.
    {PROP_LIST_STYLE_TYPE, F_LIST_KIND, H_PARAGRAPH | H_NUMBERED, {}, listStyleType},
    {PROP_LIST_STYLE_TYPE, F_LIST_KIND | clearedBit("bulletChar"), H_PARAGRAPH | H_BULLETED, {}, listStyleType},
    {PROP_LIST_STYLE_POSITION, F_LIST_KIND | F_FIRST, H_PARAGRAPH | H_LIST, {}, listStylePosition},
    {PROP_FONT_FAMILY, clearedBit("faceName"), H_FACE, {}, fontFamily},
    {PROP_FONT_SIZE, clearedBit("fontHeight"), H_SIZE, {}, fontSize},
    {PROP_FONT_WEIGHT, clearedBit("fontWeight"), H_WEIGHT, {}, fontWeight},
    {PROP_FONT_STYLE, clearedBit("italic"), H_ITALIC, {}, fontStyle},
    {PROP_TEXT_DECORATION, clearedBit("underline") | clearedBit("strikeOut"), H_DECORATION, {}, textDecoration},
    {PROP_COLOR, clearedBit("textColor"), H_TEXT_COLOR, {}, color},
    {PROP_BACKGROUND_COLOR, clearedBit("backColor"), H_BACK_COLOR, {}, backgroundColor},
};

// What the text of a rule holds room for: a declaration for every row, and
// the longest values (four numbers with units and spaces: margin, border
// width, padding; a face name).
static_assert(std::size(DECLARATIONS) <= RuleText::MAX_DECLARATIONS, "a rule's text has room for every row");
static_assert(4 * (NUMBER_TEXT_BYTES + 2) + 3 <= RuleText::MAX_VALUE_BYTES && FACE_NAME_BYTES <= RuleText::MAX_VALUE_BYTES,
              "every value fits the room a rule's text gives it");

}  // namespace

void mapRecord(ConstRecordView r, bool bodyStyle, int pixelsPerInch, RuleText& out, const Reduction& reduction) {
    out.clear();
    // Values come from the record's own fields; the reduced record differs
    // from them only in the fields the reduction cleared, whose declarations
    // are left out, and in the single spacing it drops.
    const std::uint32_t cleared = reduction.cleared;
    const std::uint16_t spacing = reduction.reduced ? reduction.lineSpacing : r.lineSpacing();
    const bool paragraph = r.styleKind() == STYLE_PARAGRAPH;
    const std::uint32_t holds = (paragraph ? paragraphHolds(r, spacing, bodyStyle) : 0) | characterHolds(r, paragraph);
    const Source source{r, spacing, holds, pixelsPerInch};
    forEachRow<std::size(DECLARATIONS)>([&](auto i) {
        constexpr const Declaration& d = DECLARATIONS[i];
        // Tested on its own, the kind lets a character style pass over the
        // paragraph rows in one jump.
        if constexpr ((d.applies & H_PARAGRAPH) != 0)
            if (!paragraph) return;
        if ((holds & d.applies) != d.applies || (cleared & d.fields) == d.fields) return;
        char* const value = out.begin(d.property);
        if constexpr (d.write != nullptr) out.end(d.write(source, value));
        else out.end(put(value, d.keyword));
    });
}

}  // namespace qm
