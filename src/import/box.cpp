// Box operations of the record mapping: table cells, frames, paddings,
// margins and the layout entries (see box.h).
#include "import/box.h"

#include <algorithm>

#include "model/color.h"

namespace qm {

namespace {

// The line of a frame side.
enum FrameLine {
    LINE_NONE = 0,    // no line
    LINE_SINGLE = 1,  // single line
    LINE_DOUBLE = 2,  // double line
};

// Which sides a border declaration covers, and whether it sets their width,
// their line, or both.
struct BorderTarget {
    unsigned sides = 0;  // bit 1 << BoxSide
    bool width = false;  // sets the width of its sides
    bool line = false;   // sets the line of its sides
};

constexpr BorderTarget borderTargetOf(PropertyId id) {
    switch (id) {
    case PROP_BORDER_LEFT_STYLE: return {1u << SIDE_LEFT, false, true};
    case PROP_BORDER_TOP_STYLE: return {1u << SIDE_TOP, false, true};
    case PROP_BORDER_RIGHT_STYLE: return {1u << SIDE_RIGHT, false, true};
    case PROP_BORDER_BOTTOM_STYLE: return {1u << SIDE_BOTTOM, false, true};
    case PROP_BORDER_LEFT_WIDTH: return {1u << SIDE_LEFT, true, false};
    case PROP_BORDER_TOP_WIDTH: return {1u << SIDE_TOP, true, false};
    case PROP_BORDER_RIGHT_WIDTH: return {1u << SIDE_RIGHT, true, false};
    case PROP_BORDER_BOTTOM_WIDTH: return {1u << SIDE_BOTTOM, true, false};
    default: return {};
    }
}

// The same for every identifier of the table, looked up rather than
// switched on.
constexpr std::array<BorderTarget, PROPERTY_COUNT + 1> kBorderTargets = [] {
    std::array<BorderTarget, PROPERTY_COUNT + 1> t{};
    for (PropertyId id = 0; id <= PROPERTY_COUNT; ++id) t[std::size_t(id)] = borderTargetOf(id);
    return t;
}();

BorderTarget borderTarget(PropertyId id) {
    return (id >= 0 && id <= PROPERTY_COUNT) ? kBorderTargets[std::size_t(id)] : BorderTarget{};
}

constexpr std::uint16_t BOX_FRAME_FLAG[4] = {FRAME_LEFT, FRAME_TOP, FRAME_RIGHT, FRAME_BOTTOM};

// The side a box longhand (margin or padding) writes, or -1 for anything
// else.
int boxSide(PropertyId id, PropertyId left, PropertyId top, PropertyId right, PropertyId bottom) {
    if (id == left) return SIDE_LEFT;
    if (id == top) return SIDE_TOP;
    if (id == right) return SIDE_RIGHT;
    if (id == bottom) return SIDE_BOTTOM;
    return -1;
}

// Twips of a value text, or -1 when it is no length (em and percentages
// included).
std::int32_t twipsOrNone(const Length& v) {
    std::int32_t twips = 0;
    return lengthInTwips(v, twips) ? twips : -1;
}

// One layout entry: a length gives its twips (code 4); an em value (when
// allowed) or a percentage gives its truncated number (code 5). Negative
// results and other values append nothing.
void mapLayoutLength(MapContext& ctx, PropertyId property, std::uint32_t tag, bool emAllowed) {
    std::string_view text = ctx.valueTextOf(property);
    if (text.empty()) return;
    const Length v = ctx.lengthOf(text);
    std::int32_t value = 0;
    std::uint32_t code = ENTRY_CODE_TWIPS;
    if (lengthInTwips(v, value)) {
        code = ENTRY_CODE_TWIPS;
    } else if ((v.unit == UNIT_EM && emAllowed) || v.unit == UNIT_PERCENT) {
        code = ENTRY_CODE_NUMBER;
        value = saturateToInt32(v.number);
    } else {
        return;
    }
    if (value >= 0) ctx.appendLength(tag, code, value);
}

// The properties each box operation reads.
constexpr PropertyId kBorderProperties[] = {
    PROP_BORDER_TOP_STYLE, PROP_BORDER_RIGHT_STYLE, PROP_BORDER_BOTTOM_STYLE, PROP_BORDER_LEFT_STYLE,
    PROP_BORDER_TOP_WIDTH, PROP_BORDER_RIGHT_WIDTH, PROP_BORDER_BOTTOM_WIDTH, PROP_BORDER_LEFT_WIDTH,
};
constexpr PropertyId kPaddingProperties[] = {PROP_PADDING_TOP, PROP_PADDING_RIGHT, PROP_PADDING_BOTTOM,
                                             PROP_PADDING_LEFT};
constexpr PropertyId kMarginProperties[] = {PROP_MARGIN_TOP, PROP_MARGIN_RIGHT, PROP_MARGIN_BOTTOM, PROP_MARGIN_LEFT};
constexpr PropertyMask kBorderMask(kBorderProperties);
constexpr PropertyMask kPaddingMask(kPaddingProperties);
constexpr PropertyMask kMarginMask(kMarginProperties);

}  // namespace

namespace {

// The width and line one border declaration gives its sides.
void applyBorder(const BoxDeclarations& declarations, PropertyId id, std::string_view text,
                 std::array<std::int32_t, 4>& width, FrameLine (&line)[4]) {
    const BorderTarget target = borderTarget(id);
    if (target.sides == 0) return;
    std::int32_t w = 1;
    FrameLine l = LINE_NONE;
    if (!text.empty()) {
        const Length v = target.width ? declarations.lengthOf(text) : Length{};
        if (target.width && v.unit != UNIT_NONE) {
            w = toTwips(v.number, v.unit);
        } else {
            switch (valueIdByName(text)) {
            case VAL_NONE:
                if (target.line) {
                    w = 0;
                    l = LINE_NONE;
                }
                break;
            case VAL_DOTTED:
            case VAL_DASHED:
            case VAL_SOLID:
            case VAL_GROOVE:
            case VAL_RIDGE:
            case VAL_INSET:
            case VAL_OUTSET:
            case VAL_MEDIUM:
            case VAL_THIN: l = LINE_SINGLE; break;
            case VAL_DOUBLE: l = LINE_DOUBLE; break;
            case VAL_THICK:
                w = 2;
                l = LINE_SINGLE;
                break;
            default: break;
            }
        }
    }
    for (int s = 0; s < 4; ++s) {
        if (!(target.sides & (1u << s))) continue;
        if (target.width) width[s] = w;
        if (target.line) line[s] = l;
    }
}

// The frame the sides' widths and lines make: the drawn sides, the
// thinnest drawn width, single or double line.
void summariseFrame(FrameResult& result, const FrameLine (&line)[4]) {
    std::array<std::int32_t, 4>& width = result.sideWidth;
    bool anyDrawn = false;
    FrameLine frameLine = LINE_NONE;
    for (int s = 0; s < 4; ++s) {
        if (width[s] < 1 || line[s] == LINE_NONE) {
            if (width[s] >= 0) {
                width[s] = 0;
                result.changed = true;
            }
            continue;
        }
        result.changed = true;
        if (!anyDrawn) {
            anyDrawn = true;
            result.frameWidth = width[s];
            frameLine = line[s];
        } else {
            result.frameWidth = std::min(result.frameWidth, width[s]);
            if (line[s] != frameLine) frameLine = LINE_SINGLE;
        }
        result.frameFlags |= BOX_FRAME_FLAG[s];
    }
    if (result.changed) result.frameFlags |= frameLine == LINE_DOUBLE ? FRAME_DOUBLE : FRAME_SINGLE;
}

FrameResult frameOf(const BoxDeclarations& declarations) {
    FrameResult result;
    FrameLine line[4] = {LINE_NONE, LINE_NONE, LINE_NONE, LINE_NONE};
    declarations.forEachIn(kBorderMask, [&](PropertyId id, std::string_view text) {
        applyBorder(declarations, id, text, result.sideWidth, line);
    });
    summariseFrame(result, line);
    return result;
}

}  // namespace

FrameResult analyseFrame(const BoxDeclarations& declarations) {
    // Without a border declaration every side stays untouched.
    if (!declarations.hasAny(kBorderMask)) return FrameResult{};
    ValueCache* cache = declarations.cache();
    if (!cache) return frameOf(declarations);
    BorderKey key;
    declarations.forEachIn(kBorderMask, [&](PropertyId id, std::string_view text) { key.add(id, text); });
    return cache->frame(key, [&] { return frameOf(declarations); });
}

std::array<std::int32_t, 4> collectPadding(const BoxDeclarations& declarations) {
    std::array<std::int32_t, 4> padding{-1, -1, -1, -1};
    declarations.forEachIn(kPaddingMask, [&](PropertyId id, std::string_view text) {
        const int side = boxSide(id, PROP_PADDING_LEFT, PROP_PADDING_TOP, PROP_PADDING_RIGHT, PROP_PADDING_BOTTOM);
        if (side >= 0) padding[side] = twipsOrNone(declarations.lengthOf(text));
    });
    return padding;
}

void mapCell(MapContext& ctx) {
    CellBlock cell;  // zeros, paddings 30/0/30/0, no colour, vertical alignment 1

    const FrameResult frame = analyseFrame(ctx.boxDeclarations());
    if (frame.changed) {
        static constexpr std::uint32_t borderBit[4] = {CELL_BORDER_LEFT, CELL_BORDER_TOP, CELL_BORDER_RIGHT,
                                                       CELL_BORDER_BOTTOM};
        for (int s = 0; s < 4; ++s) {
            if (frame.sideWidth[s] > 0) {
                cell.cellBorder[s] = clampU16(frame.sideWidth[s]);
                cell.cellMask |= borderBit[s];
            }
        }
    }

    std::string_view background = ctx.valueTextOf(PROP_BACKGROUND_COLOR);
    if (!background.empty()) {
        const ColorRef c = ctx.colorOf(background);
        if (c != NO_COLOR) {
            cell.cellColor = c;
            cell.cellMask |= CELL_COLOR;
        }
    }

    cell.cellVAlign = ctx.valueIdOf(PROP_VERTICAL_ALIGN) == VAL_BOTTOM ? 2 : 1;
    cell.cellMask |= CELL_VALIGN;

    const std::array<std::int32_t, 4> padding = collectPadding(ctx.boxDeclarations());
    static constexpr std::uint32_t paddingBit[4] = {CELL_PAD_LEFT, CELL_PAD_TOP, CELL_PAD_RIGHT, CELL_PAD_BOTTOM};
    for (int s = 0; s < 4; ++s) {
        if (padding[s] >= 0) {
            cell.cellPadding[s] = clampU16(padding[s]);
            cell.cellMask |= paddingBit[s];
        }
    }

    // The vertical-alignment bit is always set, so the block always goes in.
    ctx.appendCellBlock(cell);
    mapBoxLayout(ctx);
}

void mapMargins(MapContext& ctx) {
    const BoxDeclarations declarations = ctx.boxDeclarations();
    if (declarations.empty()) return;
    // With every side untouched, only a table record has something to say.
    if (!ctx.table && !ctx.hasAnyValue(kMarginMask)) return;

    Length slot[4];
    for (Length& v : slot) v.number = -1;
    declarations.forEachIn(kMarginMask, [&](PropertyId id, std::string_view text) {
        const int side = boxSide(id, PROP_MARGIN_LEFT, PROP_MARGIN_TOP, PROP_MARGIN_RIGHT, PROP_MARGIN_BOTTOM);
        if (side >= 0) slot[side] = declarations.lengthOf(text);
    });
    std::int32_t twips[4];
    for (int s = 0; s < 4; ++s) twips[s] = twipsOrNone(slot[s]);

    const TrackedRecordView rec = ctx.rec;
    // Negative margins are never stored; the fields are s16, so a larger
    // margin is held at 32767. The sides' mask bits go in together at the
    // end.
    std::uint32_t stored = 0;
    auto store = [&](int side, std::int32_t v) {
        switch (side) {
        case SIDE_LEFT: rec.setLeftIndent(clampS16(v)); stored |= PARA_LEFT_INDENT; break;
        case SIDE_TOP: rec.setSpaceBefore(clampS16(v)); stored |= PARA_SPACE_BEFORE; break;
        case SIDE_RIGHT: rec.setRightIndent(clampS16(v)); stored |= PARA_RIGHT_INDENT; break;
        default: rec.setSpaceAfter(clampS16(v)); stored |= PARA_SPACE_AFTER; break;
        }
    };

    bool allSame = true;
    for (int s = 1; s < 4; ++s)
        if (slot[s].number != slot[0].number || slot[s].unit != slot[0].unit) allSame = false;
    if (allSame) {
        // A table record says so even when no margin is set (the value -1).
        if (ctx.table) ctx.appendLength(TAG_MARGIN_ALL, ENTRY_CODE_TWIPS, twips[0]);
        if (twips[0] >= 0) {
            for (int s = 0; s < 4; ++s) store(s, twips[0]);
            rec.addParaMask(stored);
        }
        return;
    }
    static constexpr std::uint32_t sideTag[4] = {TAG_MARGIN_LEFT, TAG_MARGIN_TOP, TAG_MARGIN_RIGHT, TAG_MARGIN_BOTTOM};
    for (int s = 0; s < 4; ++s) {
        if (twips[s] < 0) continue;
        ctx.appendLength(sideTag[s], ENTRY_CODE_TWIPS, twips[s]);
        store(s, twips[s]);
    }
    if (stored != 0) rec.addParaMask(stored);
}

void mapWidth(MapContext& ctx) { mapLayoutLength(ctx, PROP_WIDTH, TAG_WIDTH, true); }

void mapHeight(MapContext& ctx) { mapLayoutLength(ctx, PROP_HEIGHT, TAG_HEIGHT, false); }

void mapPosition(MapContext& ctx) {
    std::uint32_t code = 0;
    switch (ctx.valueIdOf(PROP_POSITION)) {
    case VAL_STATIC: code = HV_STATIC; break;
    case VAL_RELATIVE: code = HV_RELATIVE; break;
    case VAL_ABSOLUTE: code = HV_ABSOLUTE; break;
    case VAL_FIXED: code = HV_FIXED; break;
    default: return;
    }
    ctx.appendKeyword(TAG_POSITION, code);
}

void mapOffsets(MapContext& ctx) {
    static constexpr PropertyId offsets[] = {PROP_TOP, PROP_RIGHT, PROP_BOTTOM, PROP_LEFT};
    static constexpr PropertyMask kOffsets(offsets);
    if (!ctx.hasAnyValue(kOffsets)) return;
    mapLayoutLength(ctx, PROP_TOP, TAG_TOP, true);
    mapLayoutLength(ctx, PROP_RIGHT, TAG_RIGHT, true);
    mapLayoutLength(ctx, PROP_BOTTOM, TAG_BOTTOM, true);
    mapLayoutLength(ctx, PROP_LEFT, TAG_LEFT, true);
}

void mapFloat(MapContext& ctx) {
    switch (ctx.valueIdOf(PROP_FLOAT)) {
    case VAL_LEFT: ctx.appendKeyword(TAG_FLOAT, HV_LEFT); break;
    case VAL_RIGHT: ctx.appendKeyword(TAG_FLOAT, HV_RIGHT); break;
    default: break;
    }
}

void mapBoxLayout(MapContext& ctx) {
    // The properties of the operations after the margins, each of which
    // does nothing without its own; most records set none of them.
    static constexpr PropertyId layout[] = {PROP_WIDTH, PROP_HEIGHT, PROP_POSITION, PROP_TOP,
                                            PROP_RIGHT, PROP_BOTTOM, PROP_LEFT,     PROP_FLOAT};
    static constexpr PropertyMask kLayout(layout);
    mapMargins(ctx);
    if (!ctx.hasAnyValue(kLayout)) return;
    mapWidth(ctx);
    mapHeight(ctx);
    mapPosition(ctx);
    mapOffsets(ctx);
    mapFloat(ctx);
}

}  // namespace qm
