// The host's style record, shared by import and export.
//
// A record is recordLength bytes: a fixed part of 274 bytes, the style name
// in UTF-16 (nameBytes bytes from offset 274, its zero unit counted), then,
// in records the import writes, extension entries. Every multi-byte field is
// little-endian and may be unaligned (the numbering fields at 217..223 are
// odd offsets), so all access goes through the byte helpers below and never
// through a cast to a wider type.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace qm {

// ---- Little-endian byte helpers ------------------------------------------
// The loads combine the bytes, which the compiler makes one load; the
// stores are one store of the whole value, swapped on a big-endian machine.
inline std::uint16_t loadU16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
inline std::int16_t loadS16(const std::uint8_t* p) { return std::int16_t(loadU16(p)); }
inline std::uint32_t loadU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
inline void storeU16(std::uint8_t* p, std::uint16_t v) {
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap16(v);
    std::memcpy(p, &v, 2);
}
inline void storeU32(std::uint8_t* p, std::uint32_t v) {
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}

constexpr std::size_t RECORD_FIXED_BYTES = 274;  // fixed part; the name starts here
constexpr std::size_t FACE_NAME_BYTES = 32;      // faceName, ANSI
constexpr std::size_t FACE_NAME_WIDE_UNITS = 32; // faceNameWide, UTF-16 units

// The characters that a style name, turned into a selector by the export,
// may not hold: a name with one of them fails the export with
// FLT_ERR_STYLENAME.
constexpr std::string_view STYLE_NAME_REFUSED = "#{}/@\\";

// Byte offsets of the fixed part's fields.
namespace recoff {
constexpr std::size_t recordLength = 0;    // u32 total bytes of the record
constexpr std::size_t styleKind = 4;       // u16 1 paragraph, 2 character
constexpr std::size_t basedOn = 8;         // s16 1-based number of the parent, 0 none
constexpr std::size_t fontHeight = 10;     // s16 twips, stored negative
constexpr std::size_t fontWeight = 18;     // s16 400 normal, 700 bold
constexpr std::size_t italic = 20;         // u8
constexpr std::size_t underline = 21;      // u8
constexpr std::size_t strikeOut = 22;      // u8
constexpr std::size_t faceName = 28;       // 32 bytes ANSI
constexpr std::size_t faceNameWide = 76;   // 64 bytes UTF-16
constexpr std::size_t textColor = 142;     // u32, 0x40000000 = none
constexpr std::size_t backColor = 146;     // u32, 0x50000000 or 0x80000000 = none
constexpr std::size_t paraFlags = 150;     // u16
constexpr std::size_t leftIndent = 152;    // s16 twips
constexpr std::size_t rightIndent = 154;   // s16 twips
constexpr std::size_t firstIndent = 156;   // s16 twips, relative to the left indent
constexpr std::size_t spaceBefore = 158;   // s16 twips
constexpr std::size_t spaceAfter = 160;    // s16 twips
constexpr std::size_t lineSpacing = 162;   // u16 bit 15 exact twips, else percent
constexpr std::size_t frameFlags = 164;    // u16
constexpr std::size_t frameWidth = 166;    // u16 twips
constexpr std::size_t frameDistance = 168; // u16 twips
constexpr std::size_t listKind = 212;      // u16
constexpr std::size_t listField214 = 214;  // u16
constexpr std::size_t listByte216 = 216;   // u8
constexpr std::size_t listField217 = 217;  // u16 unaligned
constexpr std::size_t listField219 = 219;  // u16 unaligned
constexpr std::size_t listField221 = 221;  // u16 unaligned
constexpr std::size_t listField223 = 223;  // u16 unaligned
constexpr std::size_t bulletChar = 225;    // u8
constexpr std::size_t listField226 = 226;  // u16
constexpr std::size_t nameBytes = 246;     // u16 bytes of the name, zero unit included
constexpr std::size_t charMask = 248;      // u32
constexpr std::size_t paraMask = 252;      // u32
}  // namespace recoff

// Style kinds.
enum : std::uint16_t { STYLE_PARAGRAPH = 1, STYLE_CHARACTER = 2 };

// Colour values that mean "no colour".
constexpr std::uint32_t TEXT_COLOR_UNSET = 0x40000000;
constexpr std::uint32_t BACK_COLOR_UNSET = 0x50000000;
constexpr std::uint32_t BACK_COLOR_CLEARED = 0x80000000;

// charMask bits.
enum : std::uint32_t {
    CHAR_FACE = 0x1, CHAR_SIZE = 0x2, CHAR_WEIGHT = 0x4, CHAR_ITALIC = 0x8,
    CHAR_UNDERLINE = 0x10, CHAR_STRIKE = 0x20, CHAR_TEXT_COLOR = 0x80, CHAR_BACK_COLOR = 0x100,
};

// paraMask bits.
enum : std::uint32_t {
    PARA_ALIGN = 0x1, PARA_LEFT_INDENT = 0x2, PARA_RIGHT_INDENT = 0x4, PARA_FIRST_INDENT = 0x8,
    PARA_SPACE_BEFORE = 0x10, PARA_SPACE_AFTER = 0x20, PARA_LINE_SPACING = 0x40,
    PARA_FRAME_FLAGS = 0x80, PARA_FRAME_WIDTH = 0x100, PARA_FRAME_DISTANCE = 0x200,
    PARA_LIST_KIND = 0x800, PARA_LIST_214 = 0x1000, PARA_LIST_217 = 0x2000, PARA_LIST_221 = 0x4000,
    PARA_LIST_223 = 0x8000, PARA_BULLET = 0x10000, PARA_LIST_226 = 0x20000, PARA_LIST_216 = 0x40000,
    PARA_LIST_219 = 0x80000, PARA_FLAGS = 0x100000,
};

// paraFlags bits.
enum : std::uint16_t {
    PF_KEEP_TOGETHER = 0x0001, PF_KEEP_WITH_NEXT = 0x0008, PF_PAGE_BREAK_BEFORE = 0x0010,
    PF_WIDOWS_2 = 0x0020, PF_WIDOWS_3 = 0x0040, PF_WIDOWS_4 = 0x0080,
    PF_ALIGN_MASK = 0xC000, PF_ALIGN_LEFT = 0x0000, PF_ALIGN_RIGHT = 0x4000,
    PF_ALIGN_CENTER = 0x8000, PF_ALIGN_JUSTIFY = 0xC000,
    PF_OTHER_MASK = 0x3FFF,
};

// frameFlags bits.
enum : std::uint16_t {
    FRAME_LEFT = 0x1, FRAME_RIGHT = 0x2, FRAME_TOP = 0x4, FRAME_BOTTOM = 0x8,
    FRAME_SIDES = 0xF, FRAME_SINGLE = 0x20, FRAME_DOUBLE = 0x40,
};

// listKind values.
enum : std::uint16_t {
    LIST_NONE = 1, LIST_BULLET = 2, LIST_DECIMAL = 3, LIST_LOWER_ALPHA = 4,
    LIST_UPPER_ALPHA = 5, LIST_UPPER_ROMAN = 6, LIST_LOWER_ROMAN = 7,
};

// Bullet character codes.
enum : std::uint8_t { BULLET_DISC = 0xB7, BULLET_CIRCLE = 0x6F, BULLET_SQUARE = 0x7F };

// Reads of a record's fixed part, for both views below: View gives
// bytes(), the first byte of the fixed part. Every read goes through the
// little-endian helpers and none reaches past offset 273.
template <class View>
class RecordFieldReads {
public:
    std::uint16_t u16(std::size_t off) const { return loadU16(at() + off); }
    std::int16_t s16(std::size_t off) const { return loadS16(at() + off); }
    std::uint32_t u32(std::size_t off) const { return loadU32(at() + off); }
    std::uint8_t u8(std::size_t off) const { return at()[off]; }

    std::uint32_t recordLength() const { return u32(recoff::recordLength); }
    std::uint16_t styleKind() const { return u16(recoff::styleKind); }
    std::int16_t basedOn() const { return s16(recoff::basedOn); }
    std::int16_t fontHeight() const { return s16(recoff::fontHeight); }
    std::int16_t fontWeight() const { return s16(recoff::fontWeight); }
    std::uint8_t italic() const { return u8(recoff::italic); }
    std::uint8_t underline() const { return u8(recoff::underline); }
    std::uint8_t strikeOut() const { return u8(recoff::strikeOut); }
    const std::uint8_t* faceName() const { return at() + recoff::faceName; }
    const std::uint8_t* faceNameWide() const { return at() + recoff::faceNameWide; }
    std::uint32_t textColor() const { return u32(recoff::textColor); }
    std::uint32_t backColor() const { return u32(recoff::backColor); }
    std::uint16_t paraFlags() const { return u16(recoff::paraFlags); }
    std::int16_t leftIndent() const { return s16(recoff::leftIndent); }
    std::int16_t rightIndent() const { return s16(recoff::rightIndent); }
    std::int16_t firstIndent() const { return s16(recoff::firstIndent); }
    std::int16_t spaceBefore() const { return s16(recoff::spaceBefore); }
    std::int16_t spaceAfter() const { return s16(recoff::spaceAfter); }
    std::uint16_t lineSpacing() const { return u16(recoff::lineSpacing); }
    std::uint16_t frameFlags() const { return u16(recoff::frameFlags); }
    std::uint16_t frameWidth() const { return u16(recoff::frameWidth); }
    std::uint16_t frameDistance() const { return u16(recoff::frameDistance); }
    std::uint16_t listKind() const { return u16(recoff::listKind); }
    std::uint16_t listField214() const { return u16(recoff::listField214); }
    std::uint8_t listByte216() const { return u8(recoff::listByte216); }
    std::uint16_t listField217() const { return u16(recoff::listField217); }
    std::uint16_t listField219() const { return u16(recoff::listField219); }
    std::uint16_t listField221() const { return u16(recoff::listField221); }
    std::uint16_t listField223() const { return u16(recoff::listField223); }
    std::uint8_t bulletChar() const { return u8(recoff::bulletChar); }
    std::uint16_t listField226() const { return u16(recoff::listField226); }
    std::uint16_t nameBytes() const { return u16(recoff::nameBytes); }
    std::uint32_t charMask() const { return u32(recoff::charMask); }
    std::uint32_t paraMask() const { return u32(recoff::paraMask); }

private:
    const std::uint8_t* at() const { return static_cast<const View*>(this)->bytes(); }
};

// A read-only view of a record's fixed part in memory the caller owns.
class ConstRecordView : public RecordFieldReads<ConstRecordView> {
public:
    explicit ConstRecordView(const std::uint8_t* bytes) : p_(bytes) {}
    const std::uint8_t* bytes() const { return p_; }

private:
    const std::uint8_t* p_;
};

// What a writable view notes of its writes: nothing (RecordView), or which
// of the fixed part's eight-byte words it wrote (TrackedRecordView, for a
// builder that keeps and clears only those words).
struct NoWriteNotes {
    void wrote(std::size_t, std::size_t) const {}
};
class WordWriteNotes {
public:
    explicit WordWriteNotes(std::uint64_t* words) : words_(words) {}
    // Bit i of the words: bytes 8i..8i+7 of the fixed part.
    void wrote(std::size_t off, std::size_t n) const {
        const std::size_t first = off / 8, last = (off + n - 1) / 8;
        *words_ |= ((std::uint64_t(2) << (last - first)) - 1) << first;
    }

private:
    std::uint64_t* words_;
};

// A view of a record's fixed part that may change it, in memory the caller
// owns. Like a span, the view itself stays put: writing through a const
// view changes the record, not the view. Notes hears of every write (the
// offset and the bytes), the byte fields' included.
template <class Notes>
class BasicRecordView : public RecordFieldReads<BasicRecordView<Notes>> {
public:
    explicit BasicRecordView(std::uint8_t* bytes, Notes notes = Notes()) : p_(bytes), notes_(notes) {}
    std::uint8_t* bytes() const { return p_; }
    operator ConstRecordView() const { return ConstRecordView(p_); }

    void setU16(std::size_t off, std::uint16_t v) const { notes_.wrote(off, 2); storeU16(p_ + off, v); }
    void setS16(std::size_t off, std::int16_t v) const { notes_.wrote(off, 2); storeU16(p_ + off, std::uint16_t(v)); }
    void setU32(std::size_t off, std::uint32_t v) const { notes_.wrote(off, 4); storeU32(p_ + off, v); }
    void setU8(std::size_t off, std::uint8_t v) const { notes_.wrote(off, 1); p_[off] = v; }

    void setRecordLength(std::uint32_t v) const { setU32(recoff::recordLength, v); }
    void setStyleKind(std::uint16_t v) const { setU16(recoff::styleKind, v); }
    void setBasedOn(std::int16_t v) const { setS16(recoff::basedOn, v); }
    void setFontHeight(std::int16_t v) const { setS16(recoff::fontHeight, v); }
    void setFontWeight(std::int16_t v) const { setS16(recoff::fontWeight, v); }
    void setItalic(std::uint8_t v) const { setU8(recoff::italic, v); }
    void setUnderline(std::uint8_t v) const { setU8(recoff::underline, v); }
    void setStrikeOut(std::uint8_t v) const { setU8(recoff::strikeOut, v); }
    // The face name fields, for the caller to fill.
    std::uint8_t* faceNameBytes() const {
        notes_.wrote(recoff::faceName, FACE_NAME_BYTES);
        return p_ + recoff::faceName;
    }
    std::uint8_t* faceNameWideBytes() const {
        notes_.wrote(recoff::faceNameWide, 2 * FACE_NAME_WIDE_UNITS);
        return p_ + recoff::faceNameWide;
    }
    void setTextColor(std::uint32_t v) const { setU32(recoff::textColor, v); }
    void setBackColor(std::uint32_t v) const { setU32(recoff::backColor, v); }
    void setParaFlags(std::uint16_t v) const { setU16(recoff::paraFlags, v); }
    void setLeftIndent(std::int16_t v) const { setS16(recoff::leftIndent, v); }
    void setRightIndent(std::int16_t v) const { setS16(recoff::rightIndent, v); }
    void setFirstIndent(std::int16_t v) const { setS16(recoff::firstIndent, v); }
    void setSpaceBefore(std::int16_t v) const { setS16(recoff::spaceBefore, v); }
    void setSpaceAfter(std::int16_t v) const { setS16(recoff::spaceAfter, v); }
    void setLineSpacing(std::uint16_t v) const { setU16(recoff::lineSpacing, v); }
    void setFrameFlags(std::uint16_t v) const { setU16(recoff::frameFlags, v); }
    void setFrameWidth(std::uint16_t v) const { setU16(recoff::frameWidth, v); }
    void setFrameDistance(std::uint16_t v) const { setU16(recoff::frameDistance, v); }
    void setListKind(std::uint16_t v) const { setU16(recoff::listKind, v); }
    void setListField214(std::uint16_t v) const { setU16(recoff::listField214, v); }
    void setListByte216(std::uint8_t v) const { setU8(recoff::listByte216, v); }
    void setListField217(std::uint16_t v) const { setU16(recoff::listField217, v); }
    void setListField219(std::uint16_t v) const { setU16(recoff::listField219, v); }
    void setListField221(std::uint16_t v) const { setU16(recoff::listField221, v); }
    void setListField223(std::uint16_t v) const { setU16(recoff::listField223, v); }
    void setBulletChar(std::uint8_t v) const { setU8(recoff::bulletChar, v); }
    void setListField226(std::uint16_t v) const { setU16(recoff::listField226, v); }
    void setNameBytes(std::uint16_t v) const { setU16(recoff::nameBytes, v); }
    void setCharMask(std::uint32_t v) const { setU32(recoff::charMask, v); }
    void setParaMask(std::uint32_t v) const { setU32(recoff::paraMask, v); }
    void addCharMask(std::uint32_t bits) const { setCharMask(this->charMask() | bits); }
    void addParaMask(std::uint32_t bits) const { setParaMask(this->paraMask() | bits); }
    void clearCharMask(std::uint32_t bits) const { setCharMask(this->charMask() & ~bits); }

private:
    std::uint8_t* p_;
    [[no_unique_address]] Notes notes_;
};

using RecordView = BasicRecordView<NoWriteNotes>;
using TrackedRecordView = BasicRecordView<WordWriteNotes>;

// A record's fixed part held by value.
struct RecordFixedPart {
    std::array<std::uint8_t, RECORD_FIXED_BYTES> bytes{};
    RecordView view() { return RecordView(bytes.data()); }
    ConstRecordView view() const { return ConstRecordView(bytes.data()); }
    void clear() { bytes.fill(0); }
};

// ---- Extension entries (written by the import) -------------------------------
// Each entry begins with five u32 words: entrySize, entryTag, entryCode,
// entryAux, entryZero. Keyword entries are 20 bytes; length entries are 24
// with one s32 payload; a table record's display entry says 52 and is
// followed at once by its 32-byte CellBlock.
constexpr std::size_t EXTENSION_HEAD_BYTES = 20;  // the five words in front of any payload
constexpr std::size_t ENTRY_KEYWORD_BYTES = 20;
constexpr std::size_t ENTRY_LENGTH_BYTES = 24;
constexpr std::size_t ENTRY_TABLE_DISPLAY_BYTES = 52;
constexpr std::size_t CELL_BLOCK_BYTES = 32;

constexpr std::uint32_t ENTRY_CODE_TWIPS = 4;   // length payload in twips
constexpr std::uint32_t ENTRY_CODE_NUMBER = 5;  // length payload is a plain number
constexpr std::uint32_t ENTRY_AUX_LENGTH = 3;   // entryAux of every length entry

// entryTag values.
enum : std::uint32_t {
    TAG_DISPLAY = 1, TAG_FONT_SIZE = 2, TAG_MARGIN_ALL = 3, TAG_MARGIN_LEFT = 4, TAG_MARGIN_TOP = 5,
    TAG_MARGIN_RIGHT = 6, TAG_MARGIN_BOTTOM = 7, TAG_WHITE_SPACE = 8, TAG_WIDTH = 9,
    TAG_TEXT_INDENT = 12, TAG_POSITION = 13, TAG_TOP = 14, TAG_LEFT = 15, TAG_RIGHT = 16,
    TAG_BOTTOM = 17, TAG_HEIGHT = 18, TAG_FLOAT = 19, TAG_PAGE_BREAK_AFTER = 20,
    TAG_PAGE_BREAK_BEFORE = 21,
};

// HostValueCode values of keyword entries.
enum : std::uint32_t {
    HV_INLINE = 6, HV_BLOCK = 7, HV_RUN_IN = 8, HV_COMPACT = 9, HV_MARKER = 10, HV_TABLE = 11,
    HV_INLINE_TABLE = 12, HV_TABLE_ROW_GROUP = 13, HV_TABLE_HEADER_GROUP = 14,
    HV_TABLE_FOOTER_GROUP = 15, HV_TABLE_ROW = 16, HV_TABLE_COLUMN_GROUP = 17,
    HV_TABLE_COLUMN = 18, HV_TABLE_CELL = 19, HV_TABLE_CAPTION = 20, HV_NONE = 21,
    HV_HIDDEN = 22, HV_LIST_ITEM = 23, HV_NORMAL = 25, HV_PRE = 26, HV_NOWRAP = 27,
    HV_STATIC = 28, HV_RELATIVE = 29, HV_ABSOLUTE = 30, HV_FIXED = 31, HV_RIGHT = 33,
    HV_LEFT = 34, HV_ALWAYS = 35, HV_AVOID = 36, HV_AUTO = 37,
};

// The 32-byte table-cell block behind a table record's display entry.
struct CellBlock {
    std::uint16_t cellBorder[4] = {0, 0, 0, 0};     // twips: left, top, right, bottom
    std::uint16_t cellPadding[4] = {30, 0, 30, 0};  // twips: left, top, right, bottom
    std::uint32_t cellColor = BACK_COLOR_UNSET;     // ColorRef
    std::uint8_t cellVAlign = 1;                    // 2 bottom, 1 otherwise
    std::uint32_t cellMask = 0;                     // presence bits

    void serialize(std::uint8_t* out) const {
        std::memset(out, 0, CELL_BLOCK_BYTES);
        for (int i = 0; i < 4; ++i) storeU16(out + 2 * i, cellBorder[i]);
        for (int i = 0; i < 4; ++i) storeU16(out + 8 + 2 * i, cellPadding[i]);
        storeU32(out + 16, cellColor);
        out[20] = cellVAlign;
        storeU32(out + 28, cellMask);
    }
    static CellBlock parse(const std::uint8_t* in) {
        CellBlock c;
        for (int i = 0; i < 4; ++i) c.cellBorder[i] = loadU16(in + 2 * i);
        for (int i = 0; i < 4; ++i) c.cellPadding[i] = loadU16(in + 8 + 2 * i);
        c.cellColor = loadU32(in + 16);
        c.cellVAlign = in[20];
        c.cellMask = loadU32(in + 28);
        return c;
    }
};

// cellMask bits.
enum : std::uint32_t {
    CELL_BORDER_LEFT = 0x1, CELL_BORDER_TOP = 0x2, CELL_BORDER_RIGHT = 0x4, CELL_BORDER_BOTTOM = 0x8,
    CELL_PAD_LEFT = 0x10, CELL_PAD_TOP = 0x20, CELL_PAD_RIGHT = 0x40, CELL_PAD_BOTTOM = 0x80,
    CELL_COLOR = 0x100, CELL_VALIGN = 0x200,
};

// The import output block's 16-byte header.
constexpr std::size_t IMPORT_HEADER_BYTES = 16;
constexpr std::uint32_t IMPORT_FIXED_VALUE = 100;

}  // namespace qm
