// The rule loop: the one walk over the scanner's chunks that both the
// ordinary read (sheet_builder.cpp) and the observing read (observer.cpp)
// take, so that what one keeps and drops is what the other tells of.
#pragma once

#include <string_view>

#include "css/scanner.h"

namespace qm {

// runRuleLoop scans the loaded text from its start to its end, one pass at
// a time, and tells Builder what it finds. A rule needs a prelude and a
// block that are non-empty once control characters are dropped; an
// at-rule's block, which has no selectors in front of it, is not read at
// all, since nothing of it could be kept. Chunks come in place where the
// scanner can leave them there: a prelude chunk may then hold control
// characters, which splitting it drops anyway; a block chunk is read with
// them dropped.
//
// What Builder offers, and when each is called:
//   beforePass(const Scanner&)   before every pass, the cursor where the
//                                pass starts;
//   afterPass(const Scanner&)    after every pass, its chunk and state in
//                                the scanner, before anything below;
//   readSelectors(chunk)         a rule's prelude chunk (non-empty): the
//                                selectors of the rule being read;
//   readDeclarations(chunk, controlsInChunk)
//                                its block chunk (non-empty), right behind
//                                the prelude; controlsInChunk when the
//                                chunk is in place and may still hold
//                                control characters;
//   endRule()                    after readDeclarations: the rule is kept;
//   dropRule()                   instead of the block: the rule is
//                                forgotten (its block is empty, another
//                                prelude came first, or the text ended).
// Every readSelectors is followed by exactly one endRule or dropRule before
// the next readSelectors and before the loop returns. The chunks are views
// that hold until the next pass.
template <class Builder>
void runRuleLoop(Scanner& scanner, Builder& builder) {
    scanner.scanState = SCAN_PRELUDE;
    bool selectorsPending = false;
    while (!scanner.atEnd()) {
        builder.beforePass(scanner);
        scanner.scanChunkInPlace();
        builder.afterPass(scanner);
        if (scanner.scanState == SCAN_RULE_BLOCK) {
            if (selectorsPending) builder.dropRule();
            selectorsPending = scanner.chunkHasText();
            if (selectorsPending) builder.readSelectors(scanner.chunk());
        } else if (scanner.scanState == SCAN_BLOCK_DONE) {
            if (selectorsPending) {
                if (!scanner.chunkHasNonBlank()) {
                    builder.dropRule();
                } else {
                    builder.readDeclarations(scanner.chunk(), scanner.chunkInPlace());
                    builder.endRule();
                }
            }
            selectorsPending = false;
            scanner.scanState = SCAN_PRELUDE;
        }
    }
    // A selector list whose block never started dies here.
    if (selectorsPending) builder.dropRule();
}

}  // namespace qm
