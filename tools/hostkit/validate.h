// Validators for what the filter hands to the host: the import output block
// and exported CSS text. Tests, fuzz targets and `qmcss --check` use them.
// Each returns the empty string for valid output, else the first fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hostkit {

// Header fields (recordOffset 16, fixedValue 100, blockSize equal to the
// block's size), records that exactly fill the block, each recordLength at
// least 274 + nameBytes, nameBytes even with a zero unit at its end, entry
// sizes, tags, codes and aux words from the record layout, and a CellBlock
// only behind a 52-byte display entry of a table kind.
std::string validateImportBlock(const std::uint8_t* data, std::size_t size);

// The writer's layout: rules of the form `SELECTOR {` followed by lines
// `\r\n\tPROPERTY: VALUE;` with a known property and a closing `\r\n}\r\n`;
// every line ends in CR LF. Values are not parsed: a value may hold any
// byte but the line end (face names come from the host unchecked).
std::string validateCssText(std::string_view text);

}  // namespace hostkit
