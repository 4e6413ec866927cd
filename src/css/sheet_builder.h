// The ordinary read: the rule loop with a builder that puts every rule
// into a Stylesheet.
#pragma once

#include "css/scanner.h"
#include "model/stylesheet.h"

namespace qm {

// Scans the loaded text to its end and adds every rule that has both a
// selector list and a declaration block to sheet.
void readRules(Scanner& scanner, Stylesheet& sheet);

}  // namespace qm
