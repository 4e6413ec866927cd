// The stages of the rule parser behind parseStyleSheet: the rule loop over
// the scanner's chunks, the splitting of a prelude into selectors and of a
// block into name and value pairs.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "css/scanner.h"
#include "model/flat_sheet.h"
#include "model/stylesheet.h"

namespace qm {

// The rule loop: scans the loaded text to its end and appends every rule
// that has both a selector list and a declaration list.
void readRules(Scanner& scanner, Stylesheet& sheet);
// The same rules, into a flat sheet.
void readRules(Scanner& scanner, FlatSheet& sheet);

// The selectors of a prelude chunk, split at commas; null for an empty chunk.
// Empty pieces give nothing, so the list may be empty.
std::unique_ptr<SelectorList> readSelectorList(std::string_view chunk);

// Trims one selector's text, collapses runs of white space to their first
// character and removes white space next to ">" and "+". A text shorter
// than two characters stays as it is.
void normaliseSelectorText(std::string& text);

// "*" gives a WildcardSelector; a text with "." a DotSelector split at the
// first "."; else a text with "#" a HashSelector split at the first "#";
// anything else a SimpleSelector.
std::unique_ptr<Selector> makeSelector(std::string_view text);

// The declarations of a block chunk, through dispatchDeclaration; null for
// an empty chunk.
std::unique_ptr<DeclarationList> readDeclarationBlock(std::string_view chunk);
// The same declarations into out; nameBuffer and valueBuffer are the
// caller's, reused from block to block for the names and values that are no
// single piece of the chunk. With controlsInChunk the chunk still holds the
// control characters that the scanner drops (an in-place chunk), and they
// are read as if they were not there.
void readDeclarations(std::string_view chunk, DeclarationSink& out, std::string& nameBuffer, std::string& valueBuffer,
                      bool controlsInChunk);

}  // namespace qm
