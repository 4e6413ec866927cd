// `qmcss preview`: one self-contained HTML page (no script, no network)
// that shows each imported style drawn as the host would draw it, from the
// import's records, beside the CSS declarations that produced it, with the
// ones the reader dropped struck through and the reason given.
#pragma once

#include <string>

#include "hostkit/block_reader.h"
#include "warnings.h"

namespace qmcss {

// The inline CSS that draws a record's sample paragraph.
std::string sampleStyle(hostkit::BlockRecord& record);

std::string previewPage(const std::string& file, hostkit::ImportBlock& block, const ReadReport& report);

}  // namespace qmcss
