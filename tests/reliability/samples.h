// Representative inputs of both directions, shared by the reliability tests
// (fault sweeps, concurrency) and by the generator of the fuzzers' seed
// documents: style sheets that reach every part of the reader and the
// mapping, and host document blocks that reach every part of the walk,
// the mapping and the writer.
#pragma once

#include <string>
#include <vector>

#include "hostkit/doc_builder.h"

namespace qm::test {

using namespace hostkit;  // the host kit: block reader, document builder

struct Sample {
    std::string name;  // short, usable as a file name
    Bytes bytes;       // CSS text without its zero, or a whole document block
    std::size_t firstRecord = 0;  // documents: offset of the first style record
};

// Style sheets: rules of every selector class, shorthands, table cells,
// layout entries, comments and at-rules, and one long enough to fill more
// than one staging buffer.
std::vector<Sample> sampleStyleSheets();

// The texts QM_Import is given for them, zero included: each style sheet as
// ANSI text, and the first two also as big-endian UTF-16 and as UTF-8
// behind their byte-order marks.
std::vector<Sample> sampleImportTexts();

// Document blocks that export successfully: styles of both kinds with every
// field, based-on chains, skipped records, fixed-head entries, several
// named sections and lead blocks, and one whose text takes several flushes.
std::vector<Sample> sampleDocuments();

// Document blocks that the export rejects, each with its own code: a style
// name no selector may hold, a version too new or too old, a section of the
// wrong type.
std::vector<Sample> rejectedDocuments();

}  // namespace qm::test
