// The rule parser: turns CSS text into the rules of a Stylesheet.
#pragma once

#include "model/stylesheet.h"

namespace qm {

// Reads NUL-terminated narrow CSS text into sheet. Returns -1 (sheet
// untouched) for empty text, otherwise 0. Nothing inside the text is an
// error: what cannot be used is dropped.
int parseStyleSheet(const char* text, Stylesheet& sheet);

}  // namespace qm
