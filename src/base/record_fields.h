// The named fields of a host style record's fixed part, once: offset,
// storage, what the value means, the presence bit that says the field holds
// a value, the bits of the stored value that bit covers, the value the
// field holds while its bit is clear, and what the export's based-on
// reduction leaves in it when it equals the parent's. The export's document
// reader and reduction, the host kit's validator and the command-line
// tool's printer and JSON reader all read the record through this table.
//
// recordLength, styleKind, basedOn, nameBytes and the two masks are not
// listed: they frame the record rather than describe the style. paraFlags
// stands twice, because two presence bits cover it: the alignment (bits
// 14..15) and the other flags (bits 0..13).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/host_record.h"

namespace qm {

// How the field is stored.
enum class FieldType : std::uint8_t {
    u8,      // unsigned byte
    u16,     // unsigned 16-bit
    s16,     // signed 16-bit
    u32,     // unsigned 32-bit
    ansi32,  // 32 bytes of ANSI text
    wide64,  // 64 bytes of UTF-16 text
};

// What the stored value means.
enum class FieldMeaning : std::uint8_t {
    number,       // a plain number
    twips,        // a length in twips
    fontHeight,   // twips stored negative
    color,        // ColorRef 0x00BBGGRR
    paraFlags,    // paraFlags bits 0..13
    alignment,    // paraFlags bits 14..15
    lineSpacing,  // bit 15 exact twips, else percent
    frameFlags,   // frame sides and line
    listKind,     // LIST_* values
    bullet,       // BULLET_* character codes
    boolean,      // 0 or 1
    text,         // a face name
};

// Which presence mask holds the field's bit.
enum class FieldMask : std::uint8_t { character, paragraph };

// What the export's based-on reduction does with a field: bit is its bit in
// the reduction's cleared set (0: the field is never compared), value what
// it stores in the bits valueBits covers when the field equals the parent's
// (text fields become all zero). Fields that share a bit go as one: they
// are cleared, and the bit is reported, only when each of them that is
// compared equals the parent's. The wide face name is never compared; it
// goes with the ANSI one. A character field cleared also loses its presence
// bit; a paragraph field keeps it.
struct ClearedField {
    std::uint32_t bit;
    std::uint32_t value;
};

struct RecordField {
    std::string_view name;    // the field's name, stable (the tool's JSON uses it)
    std::size_t offset;       // byte offset in the fixed part
    FieldType type;
    FieldMeaning meaning;
    FieldMask mask;
    std::uint32_t bit;        // presence bit in charMask or paraMask
    std::uint32_t valueBits;  // bits of a numeric value the presence bit covers
    std::uint32_t unset;      // numeric value while the bit is clear (text: all zero)
    ClearedField cleared;     // what the based-on reduction does with it
};

// Whether the based-on reduction compares the field with the parent's.
constexpr bool reductionCompares(const RecordField& f) {
    return f.cleared.bit != 0 && f.type != FieldType::wide64;
}

// Bytes the field occupies.
constexpr std::size_t fieldBytes(FieldType type) {
    switch (type) {
    case FieldType::u8: return 1;
    case FieldType::u16:
    case FieldType::s16: return 2;
    case FieldType::u32: return 4;
    case FieldType::ansi32: return FACE_NAME_BYTES;
    case FieldType::wide64: return 2 * FACE_NAME_WIDE_UNITS;
    }
    return 0;
}

namespace recordfields {
using T = FieldType;
using M = FieldMeaning;
constexpr FieldMask C = FieldMask::character;
constexpr FieldMask P = FieldMask::paragraph;
constexpr std::uint32_t ALL = 0xFFFFFFFF;
// Reduced with bit n, value stored when equal; or never reduced.
constexpr ClearedField R(int n, std::uint32_t value) { return {1u << n, value}; }
constexpr ClearedField KEPT{0, 0};

// Every style field, in record order.
inline constexpr RecordField RECORD_FIELDS[] = {
    {"fontHeight", recoff::fontHeight, T::s16, M::fontHeight, C, CHAR_SIZE, ALL, 0, R(0, 0)},
    {"fontWeight", recoff::fontWeight, T::s16, M::number, C, CHAR_WEIGHT, ALL, 0, R(1, 0)},
    {"italic", recoff::italic, T::u8, M::boolean, C, CHAR_ITALIC, ALL, 0, R(2, 0)},
    {"underline", recoff::underline, T::u8, M::boolean, C, CHAR_UNDERLINE, ALL, 0, R(3, 0)},
    {"strikeOut", recoff::strikeOut, T::u8, M::boolean, C, CHAR_STRIKE, ALL, 0, R(4, 0)},
    {"faceName", recoff::faceName, T::ansi32, M::text, C, CHAR_FACE, ALL, 0, R(5, 0)},
    {"faceNameWide", recoff::faceNameWide, T::wide64, M::text, C, CHAR_FACE, ALL, 0, R(5, 0)},
    {"textColor", recoff::textColor, T::u32, M::color, C, CHAR_TEXT_COLOR, ALL, TEXT_COLOR_UNSET, R(6, TEXT_COLOR_UNSET)},
    {"backColor", recoff::backColor, T::u32, M::color, C, CHAR_BACK_COLOR, ALL, BACK_COLOR_UNSET, R(7, BACK_COLOR_CLEARED)},
    {"alignment", recoff::paraFlags, T::u16, M::alignment, P, PARA_ALIGN, PF_ALIGN_MASK, 0, R(8, 0)},
    {"paraFlags", recoff::paraFlags, T::u16, M::paraFlags, P, PARA_FLAGS, PF_OTHER_MASK, 0, R(8, 0)},
    {"leftIndent", recoff::leftIndent, T::s16, M::twips, P, PARA_LEFT_INDENT, ALL, 0, R(9, 0)},
    {"rightIndent", recoff::rightIndent, T::s16, M::twips, P, PARA_RIGHT_INDENT, ALL, 0, R(10, 0)},
    {"firstIndent", recoff::firstIndent, T::s16, M::twips, P, PARA_FIRST_INDENT, ALL, 0, R(11, 0)},
    {"spaceBefore", recoff::spaceBefore, T::s16, M::twips, P, PARA_SPACE_BEFORE, ALL, 0, R(12, 0)},
    {"spaceAfter", recoff::spaceAfter, T::s16, M::twips, P, PARA_SPACE_AFTER, ALL, 0, R(13, 0)},
    {"lineSpacing", recoff::lineSpacing, T::u16, M::lineSpacing, P, PARA_LINE_SPACING, ALL, 0, R(14, 0)},
    {"frameFlags", recoff::frameFlags, T::u16, M::frameFlags, P, PARA_FRAME_FLAGS, ALL, 0, R(15, 0)},
    {"frameWidth", recoff::frameWidth, T::u16, M::twips, P, PARA_FRAME_WIDTH, ALL, 0, R(16, 0)},
    {"frameDistance", recoff::frameDistance, T::u16, M::twips, P, PARA_FRAME_DISTANCE, ALL, 0, R(17, 0)},
    {"listKind", recoff::listKind, T::u16, M::listKind, P, PARA_LIST_KIND, ALL, 0, R(18, LIST_NONE)},
    {"listField214", recoff::listField214, T::u16, M::number, P, PARA_LIST_214, ALL, 0, R(19, 0)},
    {"listByte216", recoff::listByte216, T::u8, M::number, P, PARA_LIST_216, ALL, 0, KEPT},
    {"listField217", recoff::listField217, T::u16, M::number, P, PARA_LIST_217, ALL, 0, R(20, 0)},
    {"listField219", recoff::listField219, T::u16, M::number, P, PARA_LIST_219, ALL, 0, KEPT},
    {"listField221", recoff::listField221, T::u16, M::number, P, PARA_LIST_221, ALL, 0, R(21, 0)},
    {"listField223", recoff::listField223, T::u16, M::number, P, PARA_LIST_223, ALL, 0, R(22, 0)},
    {"bulletChar", recoff::bulletChar, T::u8, M::bullet, P, PARA_BULLET, ALL, 0, R(23, 0)},
    {"listField226", recoff::listField226, T::u16, M::number, P, PARA_LIST_226, ALL, 0, R(24, 0)},
};
}  // namespace recordfields

using recordfields::RECORD_FIELDS;

// The field of a name, or null.
constexpr const RecordField* findRecordField(std::string_view name) {
    for (const RecordField& f : RECORD_FIELDS)
        if (f.name == name) return &f;
    return nullptr;
}

// The reduction's bit of a field's name (a name not in the table fails to
// compile where a constant is needed).
constexpr std::uint32_t clearedBit(std::string_view name) { return findRecordField(name)->cleared.bit; }

// The presence bits of every field of one mask, or'ed.
constexpr std::uint32_t presenceBits(FieldMask mask) {
    std::uint32_t bits = 0;
    for (const RecordField& f : RECORD_FIELDS)
        if (f.mask == mask) bits |= f.bit;
    return bits;
}

}  // namespace qm
