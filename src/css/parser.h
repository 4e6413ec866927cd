// The rule parser: turns CSS text into the rules of a Stylesheet.
#pragma once

#include "css/diagnostics.h"
#include "model/stylesheet.h"

namespace qm {

// Reads NUL-terminated narrow CSS text into sheet. Returns -1 (sheet
// untouched) for empty text, otherwise 0. Nothing inside the text is an
// error: what cannot be used is dropped.
// With an observer, the text is read a second time afterwards, and the
// observer hears of everything that read drops or changes; without one
// nothing of that is done.
int parseStyleSheet(const char* text, Stylesheet& sheet, ReadObserver* observer = nullptr);

// The observing read alone, into no sheet: the notes and counts that
// parseStyleSheet with an observer gives. Empty text gives no note.
void observeStyleSheet(const char* text, ReadObserver& observer);

}  // namespace qm
