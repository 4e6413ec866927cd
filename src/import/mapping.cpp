// Declaration-to-record mapping: what the resolved declarations of one
// selector text say about display, paragraph layout, lists, characters and
// page breaks, turned into fields of the host record and extension entries.
// The box operations (table cells, frames, margins, layout entries) are in
// box.cpp. Nothing here raises an error of its own: a value that is not
// recognised sets nothing, and a number too large for its field is held at
// the field's limit. Memory exhaustion in the containers propagates.
#include "import/mapping.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/text.h"
#include "import/box.h"
#include "model/color.h"
#include "model/scales.h"
#include "platform/platform.h"

namespace qm {

// ---- Context and shared helpers ---------------------------------------------

MapContext::MapContext(const StyleValues& values, RecordBuilder& out_, std::u16string& wideScratch, ValueCache* cache,
                       double rootPixels)
    : out(out_), rec(out_.fixedPart()), wide(wideScratch), values_(values), cache_(cache), rootPixels_(rootPixels) {}

namespace {

// The five words of an entry's head at entry.
void writeEntryHead(std::uint8_t* entry, std::uint32_t size, std::uint32_t tag, std::uint32_t code,
                    std::uint32_t aux) {
    storeU32(entry, size);
    storeU32(entry + 4, tag);
    storeU32(entry + 8, code);
    storeU32(entry + 12, aux);
    storeU32(entry + 16, 0);
}

}  // namespace

// Entries are written where they go: the five words of the head, then the
// payload.
void MapContext::appendEntryHead(std::uint32_t size, std::uint32_t tag, std::uint32_t code, std::uint32_t aux) {
    writeEntryHead(out.appendSpace(EXTENSION_HEAD_BYTES), size, tag, code, aux);
}

void MapContext::appendKeyword(std::uint32_t tag, std::uint32_t code) {
    appendEntryHead(ENTRY_KEYWORD_BYTES, tag, code, 0);
}

void MapContext::appendLength(std::uint32_t tag, std::uint32_t code, std::int32_t value) {
    std::uint8_t* entry = out.appendSpace(ENTRY_LENGTH_BYTES);
    writeEntryHead(entry, ENTRY_LENGTH_BYTES, tag, code, ENTRY_AUX_LENGTH);
    storeU32(entry + EXTENSION_HEAD_BYTES, static_cast<std::uint32_t>(value));
}

void MapContext::appendCellBlock(const CellBlock& cell) { cell.serialize(out.appendSpace(CELL_BLOCK_BYTES)); }

bool lengthInTwips(const Length& v, std::int32_t& twips) {
    switch (v.unit) {
    case UNIT_PT:
    case UNIT_PX:
    case UNIT_CM:
    case UNIT_MM:
    case UNIT_PC:
    case UNIT_IN: twips = toTwips(v.number, v.unit); return true;
    // A zero needs no unit.
    case UNIT_NUMBER:
        if (v.number != 0) return false;
        twips = 0;
        return true;
    default: return false;
    }
}

std::int16_t clampS16(std::int64_t v) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, INT16_MIN, INT16_MAX));
}

std::uint16_t clampU16(std::int64_t v) {
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(v, 0, UINT16_MAX));
}

namespace {

// The C library's atoi, except that a number outside the 32-bit range
// saturates instead of being undefined: leading white space, one optional
// sign, then decimal digits up to the first other character.
std::int32_t readInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t magnitude = 0;
    const std::int64_t limit = std::int64_t(INT32_MAX) + 1;
    for (; i < text.size() && isDigit(static_cast<unsigned char>(text[i])); ++i)
        magnitude = std::min(limit, magnitude * 10 + (text[i] - '0'));
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(negative ? -magnitude : magnitude, INT32_MIN, INT32_MAX));
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// ---- Display ----------------------------------------------------------------

// Properties whose presence, without a display keyword, makes the record a
// table cell.
constexpr PropertyId CELL_PROPERTIES[] = {
    PROP_BORDER, PROP_BORDER_TOP, PROP_BORDER_LEFT, PROP_BORDER_RIGHT, PROP_BORDER_BOTTOM,
    PROP_PADDING, PROP_PADDING_TOP, PROP_PADDING_LEFT, PROP_PADDING_RIGHT, PROP_PADDING_BOTTOM,
    PROP_VERTICAL_ALIGN, PROP_BORDER_STYLE,
    PROP_BORDER_BOTTOM_COLOR, PROP_BORDER_BOTTOM_STYLE, PROP_BORDER_BOTTOM_WIDTH,
    PROP_BORDER_LEFT_COLOR, PROP_BORDER_LEFT_STYLE, PROP_BORDER_LEFT_WIDTH,
    PROP_BORDER_RIGHT_COLOR, PROP_BORDER_RIGHT_STYLE, PROP_BORDER_RIGHT_WIDTH,
    PROP_BORDER_TOP_COLOR, PROP_BORDER_TOP_STYLE, PROP_BORDER_TOP_WIDTH,
};

struct DisplayRow {
    ValueId keyword;        // display value
    std::uint16_t kind;     // styleKind
    std::uint32_t code;     // HostValueCode of the display entry
    bool table;             // sets the table flag
    bool goOn;              // the rest of the mapping runs
};

constexpr DisplayRow DISPLAY_ROWS[] = {
    {VAL_NONE, 0, HV_NONE, false, false},
    {VAL_HIDDEN, 0, HV_HIDDEN, false, false},
    {VAL_INLINE, STYLE_CHARACTER, HV_INLINE, false, true},
    {VAL_BLOCK, STYLE_PARAGRAPH, HV_BLOCK, false, true},
    {VAL_LIST_ITEM, STYLE_PARAGRAPH, HV_LIST_ITEM, false, true},
    {VAL_RUN_IN, 0, HV_RUN_IN, false, false},
    {VAL_COMPACT, 0, HV_COMPACT, false, false},
    {VAL_MARKER, 0, HV_MARKER, false, false},
    {VAL_TABLE, STYLE_PARAGRAPH, HV_TABLE, true, true},
    {VAL_INLINE_TABLE, STYLE_PARAGRAPH, HV_INLINE_TABLE, true, true},
    {VAL_TABLE_ROW_GROUP, 0, HV_TABLE_ROW_GROUP, false, false},
    {VAL_TABLE_HEADER_GROUP, 0, HV_TABLE_HEADER_GROUP, false, false},
    {VAL_TABLE_FOOTER_GROUP, 0, HV_TABLE_FOOTER_GROUP, false, false},
    {VAL_TABLE_ROW, STYLE_PARAGRAPH, HV_TABLE_ROW, true, true},
    {VAL_TABLE_COLUMN_GROUP, 0, HV_TABLE_COLUMN_GROUP, false, false},
    {VAL_TABLE_COLUMN, 0, HV_TABLE_COLUMN, false, false},
    {VAL_TABLE_CELL, STYLE_PARAGRAPH, HV_TABLE_CELL, true, true},
    {VAL_TABLE_CAPTION, 0, HV_TABLE_CAPTION, false, false},
};

// Resolves the selector text, decides the record's kind and the table flag
// and appends the display entry. Returns whether the rest of the mapping
// runs: not for a name without values, nor for display kinds the host has
// no paragraph or character style for.
bool mapDisplay(MapContext& ctx) {
    ctx.table = false;
    if (!ctx.resolveStyle()) return false;

    std::uint16_t kind = STYLE_PARAGRAPH;
    std::uint32_t code = 0;
    bool goOn = true;
    const ValueId d = ctx.valueIdOf(PROP_DISPLAY);
    if (d == VAL_UNKNOWN) {
        static constexpr PropertyMask kCellProperties(CELL_PROPERTIES);
        if (ctx.hasAnyText(kCellProperties)) {
            code = HV_TABLE_CELL;
            ctx.table = true;
        }
    } else {
        kind = 0;
        goOn = false;
        for (const DisplayRow& row : DISPLAY_ROWS) {
            if (row.keyword == d) {
                kind = row.kind;
                code = row.code;
                ctx.table = row.table;
                goOn = row.goOn;
                break;
            }
        }
    }
    ctx.rec.setStyleKind(kind);

    if (code != 0) {
        // A table record's display entry covers the cell block that mapCell
        // appends right behind it.
        ctx.appendEntryHead(ctx.table ? ENTRY_TABLE_DISPLAY_BYTES : ENTRY_KEYWORD_BYTES, TAG_DISPLAY, code, 0);
    }
    return goOn;
}

// ---- Paragraph --------------------------------------------------------------

// text-align: the alignment bits of paraFlags.
void mapAlignment(MapContext& ctx) {
    std::uint16_t align = 0;
    switch (ctx.valueIdOf(PROP_TEXT_ALIGN)) {
    case VAL_LEFT: align = PF_ALIGN_LEFT; break;
    case VAL_RIGHT: align = PF_ALIGN_RIGHT; break;
    case VAL_CENTER: align = PF_ALIGN_CENTER; break;
    case VAL_JUSTIFY: align = PF_ALIGN_JUSTIFY; break;
    default: return;
    }
    const TrackedRecordView rec = ctx.rec;
    rec.setParaFlags(std::uint16_t((rec.paraFlags() & PF_OTHER_MASK) | align));
    rec.addParaMask(PARA_ALIGN);
}

// The keep and break flags and widow control: the other bits of paraFlags.
void mapKeepFlags(MapContext& ctx) {
    std::uint16_t flags = 0;
    if (ctx.valueIdOf(PROP_PAGE_BREAK_INSIDE) == VAL_AVOID) flags |= PF_KEEP_TOGETHER;
    if (ctx.valueIdOf(PROP_PAGE_BREAK_AFTER) == VAL_AVOID) flags |= PF_KEEP_WITH_NEXT;
    if (ctx.valueIdOf(PROP_PAGE_BREAK_BEFORE) == VAL_ALWAYS) flags |= PF_PAGE_BREAK_BEFORE;

    // Widow and orphan control defaults to two lines each.
    std::string_view widows = ctx.valueTextOf(PROP_WIDOWS);
    std::string_view orphans = ctx.valueTextOf(PROP_ORPHANS);
    const std::int32_t w = widows.empty() ? 2 : readInteger(widows);
    const std::int32_t o = orphans.empty() ? 2 : readInteger(orphans);
    const std::int32_t lines = std::max(w, o);
    if (lines == 2)
        flags |= PF_WIDOWS_2;
    else if (lines == 3)
        flags |= PF_WIDOWS_3;
    else if (lines >= 4)
        flags |= PF_WIDOWS_4;
    if (flags != 0) {
        const TrackedRecordView rec = ctx.rec;
        rec.setParaFlags(std::uint16_t((rec.paraFlags() & PF_ALIGN_MASK) | flags));
        rec.addParaMask(PARA_FLAGS);
    }
}

// line-height. Bit 15 of lineSpacing says "exact twips", so both forms keep
// their number within 15 bits.
void mapLineSpacing(MapContext& ctx) {
    std::string_view lineHeight = ctx.valueTextOf(PROP_LINE_HEIGHT);
    if (lineHeight.empty()) return;
    std::int64_t spacing = 0;
    if (equalsIgnoreCase(lineHeight, "normal")) {
        spacing = 100;
    } else {
        const Length v = ctx.lengthOf(lineHeight);
        std::int32_t twips = 0;
        // A bare number and an em value are both multiples of the font
        // size, in percent to the nearest whole one; a bare zero is the
        // exact height 0, like any zero length.
        if (lengthInTwips(v, twips))
            spacing = 0x8000 | std::clamp<std::int64_t>(twips, 0, 0x7FFF);
        else if (v.unit == UNIT_NUMBER || v.unit == UNIT_EM)
            spacing = std::clamp<std::int64_t>(roundToInt32(v.number * 100), 0, 0x7FFF);
        else if (v.unit == UNIT_PERCENT)
            spacing = std::clamp<std::int64_t>(saturateToInt32(v.number), 0, 0x7FFF);
        else
            return;
    }
    ctx.rec.setLineSpacing(static_cast<std::uint16_t>(spacing));
    ctx.rec.addParaMask(PARA_LINE_SPACING);
}

// text-indent: a length in firstIndent, an em value or a percentage as an
// entry.
void mapTextIndent(MapContext& ctx) {
    std::string_view indent = ctx.valueTextOf(PROP_TEXT_INDENT);
    if (indent.empty()) return;
    const Length v = ctx.lengthOf(indent);
    std::int32_t twips = 0;
    if (lengthInTwips(v, twips)) {
        ctx.rec.setFirstIndent(clampS16(twips));
        ctx.rec.addParaMask(PARA_FIRST_INDENT);
    } else if (v.unit == UNIT_EM) {
        ctx.appendLength(TAG_TEXT_INDENT, ENTRY_CODE_NUMBER, saturateToInt32(v.number * 100));
    } else if (v.unit == UNIT_PERCENT) {
        ctx.appendLength(TAG_TEXT_INDENT, ENTRY_CODE_NUMBER, saturateToInt32(v.number));
    }
}

// The paragraph frame from the border declarations.
void mapParagraphFrame(MapContext& ctx) {
    const FrameResult frame = analyseFrame(ctx.boxDeclarations());
    if (!frame.changed) return;
    ctx.rec.setFrameWidth(clampU16(frame.frameWidth));
    ctx.rec.addParaMask(PARA_FRAME_WIDTH);
    if (frame.frameWidth != 0) {
        ctx.rec.setFrameFlags(frame.frameFlags);
        ctx.rec.addParaMask(PARA_FRAME_FLAGS);
    }
}

void mapWhiteSpace(MapContext& ctx) {
    switch (ctx.valueIdOf(PROP_WHITE_SPACE)) {
    case VAL_NORMAL: ctx.appendKeyword(TAG_WHITE_SPACE, HV_NORMAL); break;
    case VAL_PRE: ctx.appendKeyword(TAG_WHITE_SPACE, HV_PRE); break;
    case VAL_NOWRAP: ctx.appendKeyword(TAG_WHITE_SPACE, HV_NOWRAP); break;
    default: break;
    }
}

// Alignment, keep and break flags, widow control, line spacing, and for
// records that are no table element the first-line indent, the frame and
// the box layout; then white-space handling.
void mapParagraph(MapContext& ctx) {
    mapAlignment(ctx);
    mapKeepFlags(ctx);
    mapLineSpacing(ctx);
    if (!ctx.table) {
        mapTextIndent(ctx);
        mapParagraphFrame(ctx);
        mapBoxLayout(ctx);
    }
    mapWhiteSpace(ctx);
}

// ---- Lists ------------------------------------------------------------------

// The list kind, its hanging indent and the numbering area. Nothing happens
// without a list-style-type keyword.
void mapList(MapContext& ctx) {
    const ValueId k = ctx.valueIdOf(PROP_LIST_STYLE_TYPE);
    if (k == VAL_UNKNOWN) return;
    std::uint16_t kind = LIST_DECIMAL;
    std::uint8_t bullet = 0;
    switch (k) {
    case VAL_NONE: kind = LIST_NONE; break;
    case VAL_DISC: kind = LIST_BULLET; bullet = BULLET_DISC; break;
    case VAL_CIRCLE: kind = LIST_BULLET; bullet = BULLET_CIRCLE; break;
    case VAL_SQUARE: kind = LIST_BULLET; bullet = BULLET_SQUARE; break;
    case VAL_LOWER_ROMAN: kind = LIST_LOWER_ROMAN; break;
    case VAL_UPPER_ROMAN: kind = LIST_UPPER_ROMAN; break;
    case VAL_LOWER_ALPHA:
    case VAL_LOWER_LATIN: kind = LIST_LOWER_ALPHA; break;
    case VAL_UPPER_ALPHA:
    case VAL_UPPER_LATIN: kind = LIST_UPPER_ALPHA; break;
    default: break;
    }

    const TrackedRecordView rec = ctx.rec;
    rec.setLeftIndent(360);
    rec.setFirstIndent(-360);
    rec.setListKind(kind);
    rec.addParaMask(PARA_LEFT_INDENT | PARA_FIRST_INDENT | PARA_LIST_KIND);
    if (kind == LIST_NONE) return;

    if (kind == LIST_BULLET) {
        rec.setBulletChar(bullet);
        rec.setListField223(0);
        rec.setListField226(0xFFFF);
        rec.addParaMask(PARA_BULLET | PARA_LIST_223 | PARA_LIST_226);
    } else {
        rec.setListField223(0x20);
        rec.setListField219(1);
        rec.setListField214(1);
        rec.addParaMask(PARA_LIST_223 | PARA_LIST_219 | PARA_LIST_214);
    }
    rec.setListByte216(0x20);
    rec.addParaMask(PARA_LIST_216);
    if (ctx.valueIdOf(PROP_LIST_STYLE_POSITION) == VAL_INSIDE) {
        rec.setFirstIndent(0);
        rec.setLeftIndent(0);
        rec.addParaMask(PARA_FIRST_INDENT | PARA_LEFT_INDENT);
    }
}

// ---- Characters -------------------------------------------------------------

// Stores a face name in both face fields: its first 32 bytes in faceName,
// its UTF-16 form (through the ANSI code page) in faceNameWide, at most 32
// units; the zero unit is there whenever the name is shorter.
void storeFace(MapContext& ctx, std::string_view face) {
    std::uint8_t* ansi = ctx.rec.faceNameBytes();
    std::memset(ansi, 0, FACE_NAME_BYTES);
    std::memcpy(ansi, face.data(), std::min(face.size(), FACE_NAME_BYTES));

    std::uint8_t* wideField = ctx.rec.faceNameWideBytes();
    std::memset(wideField, 0, 2 * FACE_NAME_WIDE_UNITS);
    if (face.empty()) return;
    // Every byte of an ANSI code page gives at most one UTF-16 unit, so the
    // whole name fits a scratch of as many units as it has bytes; only the
    // first 32 units are kept. The name comes from the value text, whose
    // length is bounded by the text's, itself bounded by MAX_TEXT_UNITS.
    ctx.wide.resize(face.size());
    const int units = platform::ansiToWide(face.data(), static_cast<int>(face.size()), ctx.wide.data(),
                                           static_cast<int>(ctx.wide.size()));
    const std::size_t kept = std::min<std::size_t>(units > 0 ? std::size_t(units) : 0, FACE_NAME_WIDE_UNITS);
    for (std::size_t i = 0; i < kept; ++i) storeU16(wideField + 2 * i, static_cast<std::uint16_t>(ctx.wide[i]));
}

// font-size: a length in fontHeight, an em value or a percentage as an
// entry, a keyword through the size scale.
void mapFontSize(MapContext& ctx) {
    std::string_view size = ctx.valueTextOf(PROP_FONT_SIZE);
    if (size.empty()) return;
    CssValue v = parseValue(size);
    static_cast<Length&>(v) = remInPixels(v, ctx.rootPixels());
    std::int64_t height = 0;  // 64 bits: the negation of INT32_MIN twips must not overflow
    std::int32_t twips = 0;
    if (lengthInTwips(v, twips)) {
        height = -std::int64_t(twips);
    } else if (v.unit == UNIT_EM) {
        if (v.number != 0) ctx.appendLength(TAG_FONT_SIZE, ENTRY_CODE_NUMBER, saturateToInt32(v.number * 100));
    } else if (v.unit == UNIT_PERCENT) {
        if (v.number != 0) ctx.appendLength(TAG_FONT_SIZE, ENTRY_CODE_NUMBER, saturateToInt32(v.number));
    } else if (v.unit == UNIT_FONT_SIZE_KEYWORD) {
        height = fontSizeHeight(fontSizeStep(v.keyword));
    }
    if (height != 0) {
        ctx.rec.setFontHeight(clampS16(height));
        ctx.rec.addCharMask(CHAR_SIZE);
    }
}

void mapFontWeight(MapContext& ctx) {
    std::int16_t weight = 0;
    switch (ctx.valueIdOf(PROP_FONT_WEIGHT)) {
    case VAL_NORMAL:
    case VAL_LIGHTER:
    case VAL_LIGHT:
    case VAL_100:
    case VAL_200:
    case VAL_300:
    case VAL_400:
    case VAL_500: weight = 400; break;
    case VAL_BOLD:
    case VAL_BOLDER:
    case VAL_600:
    case VAL_700:
    case VAL_800:
    case VAL_900: weight = 700; break;
    default: return;
    }
    ctx.rec.setFontWeight(weight);
    ctx.rec.addCharMask(CHAR_WEIGHT);
}

// text-decoration, in words split at spaces; runs of spaces give no empty
// words.
void mapDecoration(MapContext& ctx) {
    const TrackedRecordView rec = ctx.rec;
    std::string_view decoration = ctx.valueTextOf(PROP_TEXT_DECORATION);
    while (!decoration.empty()) {
        const std::size_t space = decoration.find(' ');
        const std::string_view word = decoration.substr(0, space);
        decoration = space == std::string_view::npos ? std::string_view() : decoration.substr(space + 1);
        switch (word.empty() ? VAL_UNKNOWN : valueIdByName(word)) {
        case VAL_NONE:
            rec.setUnderline(0);
            rec.setStrikeOut(0);
            rec.addCharMask(CHAR_UNDERLINE | CHAR_STRIKE);
            break;
        case VAL_LINE_THROUGH: rec.setStrikeOut(1); rec.addCharMask(CHAR_STRIKE); break;
        case VAL_UNDERLINE: rec.setUnderline(1); rec.addCharMask(CHAR_UNDERLINE); break;
        default: break;
        }
    }
}

// color and background-color.
void mapColors(MapContext& ctx) {
    std::string_view color = ctx.valueTextOf(PROP_COLOR);
    if (!color.empty()) {
        const ColorRef c = ctx.colorOf(color);
        if (c != NO_COLOR) {
            ctx.rec.setTextColor(c);
            ctx.rec.addCharMask(CHAR_TEXT_COLOR);
        }
    }
    std::string_view background = ctx.valueTextOf(PROP_BACKGROUND_COLOR);
    if (!background.empty()) {
        const ColorRef c = ctx.colorOf(background);
        if (c != NO_COLOR) {
            ctx.rec.setBackColor(c);
            ctx.rec.addCharMask(CHAR_BACK_COLOR);
        }
    }
}

// The face, size, weight, style, decoration and colours.
void mapCharacter(MapContext& ctx) {
    std::string_view family = ctx.valueTextOf(PROP_FONT_FAMILY);
    if (!family.empty()) {
        family = family.substr(0, family.find(','));
        storeFace(ctx, genericFamilyFace(family));
        ctx.rec.addCharMask(CHAR_FACE);
    }
    mapFontSize(ctx);
    mapFontWeight(ctx);
    switch (ctx.valueIdOf(PROP_FONT_STYLE)) {
    case VAL_ITALIC: ctx.rec.setItalic(1); ctx.rec.addCharMask(CHAR_ITALIC); break;
    case VAL_NORMAL: ctx.rec.setItalic(0); ctx.rec.addCharMask(CHAR_ITALIC); break;
    default: break;
    }
    mapDecoration(ctx);
    mapColors(ctx);
}

// ---- Page breaks ------------------------------------------------------------

void mapPageBreak(MapContext& ctx, PropertyId property, std::uint32_t tag) {
    std::uint32_t code = 0;
    switch (ctx.valueIdOf(property)) {
    case VAL_LEFT: code = HV_LEFT; break;
    case VAL_RIGHT: code = HV_RIGHT; break;
    case VAL_ALWAYS: code = HV_ALWAYS; break;
    case VAL_AVOID: code = HV_AVOID; break;
    case VAL_AUTO: code = HV_AUTO; break;
    default: return;
    }
    ctx.appendKeyword(tag, code);
}

void mapPageBreaks(MapContext& ctx) {
    mapPageBreak(ctx, PROP_PAGE_BREAK_BEFORE, TAG_PAGE_BREAK_BEFORE);
    mapPageBreak(ctx, PROP_PAGE_BREAK_AFTER, TAG_PAGE_BREAK_AFTER);
}

}  // namespace

void mapDeclarations(MapContext& ctx) {
    if (!mapDisplay(ctx)) return;
    if (ctx.table) mapCell(ctx);
    mapParagraph(ctx);
    mapList(ctx);
    mapCharacter(ctx);
    mapPageBreaks(ctx);
    if (ctx.rec.listField214() == 0) {
        ctx.rec.setListField214(1);
        ctx.rec.addParaMask(PARA_LIST_214);
    }
}

}  // namespace qm
