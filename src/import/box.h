// The box operations of the record mapping: the table-cell block of a
// record treated as a table element, the paragraph frame built from the
// border declarations, the cell paddings, the margins (indents and
// paragraph spacing) and the layout entries for width, height, positioning,
// offsets and float. Arrays of four sides are indexed by BoxSide: left, top,
// right, bottom.
#pragma once

#include <array>
#include <cstdint>

#include "import/mapping.h"
#include "model/box_side.h"

namespace qm {

// Reads the border declarations in order and reports the frame they make
// (FrameResult, in value_cache.h), through the declarations' value cache when
// they have one. Raises nothing.
FrameResult analyseFrame(const BoxDeclarations& declarations);

// The paddings of the four sides in twips; -1 for a side without a length.
std::array<std::int32_t, 4> collectPadding(const BoxDeclarations& declarations);

// Builds and appends the cell block of a table record, then runs the margin
// and layout operations.
void mapCell(MapContext& ctx);

// Margins become indents and paragraph spacing, with length entries.
void mapMargins(MapContext& ctx);
// Layout entries: width (9), height (18), position (13), offsets (14 to
// 17), float (19).
void mapWidth(MapContext& ctx);
void mapHeight(MapContext& ctx);
void mapPosition(MapContext& ctx);
void mapOffsets(MapContext& ctx);
void mapFloat(MapContext& ctx);

// The six operations above from mapMargins on, in their order.
void mapBoxLayout(MapContext& ctx);

}  // namespace qm
