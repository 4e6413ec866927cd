// The stages of the rule parser behind parseStyleSheet: the rule loop over
// the scanner's chunks, the splitting of a prelude into selectors and of a
// block into name and value pairs.
#pragma once

#include <string>

#include "css/scanner.h"
#include "model/stylesheet.h"

namespace qm {

// The rule loop: scans the loaded text to its end and adds every rule that
// has both a selector list and a declaration block to sheet.
void readRules(Scanner& scanner, Stylesheet& sheet);

// Trims one selector's text, collapses runs of white space to their first
// character and removes white space next to ">" and "+". A text shorter
// than two characters stays as it is.
void normaliseSelectorText(std::string& text);

}  // namespace qm
