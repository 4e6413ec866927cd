// The user-interface services of the portable layer: a recorded current
// cursor, the classic default system colours and a 96 dpi screen.
#include <array>

#include "platform/host_standin.h"
#include "platform/platform.h"

namespace qm::platform {

namespace {

// Cursor tokens: distinct, non-null, never dereferenced.
char arrowToken;
char waitToken;

// The current cursor of each thread: on Windows a thread that has not
// attached its input to another's keeps its own, so calls on two threads
// never see each other's wait cursor.
thread_local CursorHandle current = &arrowToken;

constexpr std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | g << 8 | b << 16; }

// The classic Windows scheme, by system colour index.
constexpr std::array<std::uint32_t, 25> kSystemColors = {
    rgb(212, 208, 200),  //  0 scroll bar
    rgb(58, 110, 165),   //  1 desktop background
    rgb(10, 36, 106),    //  2 active caption
    rgb(128, 128, 128),  //  3 inactive caption
    rgb(212, 208, 200),  //  4 menu
    rgb(255, 255, 255),  //  5 window
    rgb(0, 0, 0),        //  6 window frame
    rgb(0, 0, 0),        //  7 menu text
    rgb(0, 0, 0),        //  8 window text
    rgb(255, 255, 255),  //  9 caption text
    rgb(212, 208, 200),  // 10 active border
    rgb(212, 208, 200),  // 11 inactive border
    rgb(128, 128, 128),  // 12 application workspace
    rgb(10, 36, 106),    // 13 highlight
    rgb(255, 255, 255),  // 14 highlight text
    rgb(212, 208, 200),  // 15 button face
    rgb(128, 128, 128),  // 16 button shadow
    rgb(128, 128, 128),  // 17 grey text
    rgb(0, 0, 0),        // 18 button text
    rgb(212, 208, 200),  // 19 inactive caption text
    rgb(255, 255, 255),  // 20 button highlight
    rgb(64, 64, 64),     // 21 3-D dark shadow
    rgb(212, 208, 200),  // 22 3-D light
    rgb(0, 0, 0),        // 23 tooltip text
    rgb(255, 255, 225),  // 24 tooltip background
};

}  // namespace

CursorHandle showWaitCursor() {
    CursorHandle previous = current;
    current = &waitToken;
    return previous;
}

void restoreCursor(CursorHandle previous) { current = previous; }

CursorHandle currentCursor() { return current; }

// Windows answers 0 (black) for an index it does not know.
std::uint32_t systemColor(int index) {
    return index >= 0 && index < static_cast<int>(kSystemColors.size()) ? kSystemColors[static_cast<std::size_t>(index)] : 0;
}

int screenPixelsPerInchX() { return 96; }

}  // namespace qm::platform
