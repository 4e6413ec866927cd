// The four sides of a box, numbered in the order the host's records keep
// them: cell borders and paddings, frame flags, margin entries. Arrays of
// four sides, on both sides of the filter, are indexed by it.
#pragma once

namespace qm {

enum BoxSide : int {
    SIDE_LEFT = 0,
    SIDE_TOP = 1,
    SIDE_RIGHT = 2,
    SIDE_BOTTOM = 3,
};

}  // namespace qm
