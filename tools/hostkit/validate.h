// Validators for what the filter hands to the host: the import output block
// and exported CSS text. Tests, fuzz targets and `qmcss --check` use them.
// Each returns the empty string for valid output, else the first fault,
// with the record or rule it was found in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hostkit {

// The import output block as the import writes it:
// - header: blockSize equal to the block's size, recordOffset 16,
//   fixedValue 100, and recordCount records that exactly fill the block;
// - each record: recordLength at least 274 + nameBytes and inside the
//   block; nameBytes even and at least 2, the name's last unit zero and no
//   other; the names of all records distinct;
// - the fixed part: styleKind 0, 1 or 2; the areas the import never writes
//   zero; only known presence bits; every field whose presence bit is clear
//   at its start value (colours unset, everything else zero); listField214
//   1 in paragraph and character styles; nothing set in a style of kind 0;
// - the entries, back to back up to recordLength: each tag at most once;
//   sizes, codes and aux words from the record layout's table (keyword 20,
//   length 24, display 52 exactly for the table kinds); the display entry
//   first, with the style kind its code gives; a CellBlock only behind a
//   52-byte display entry, with known mask bits, the alignment bit set and
//   every field whose bit is clear at its default; the four-margin entry
//   only in table records; no entry in a style of kind 0 but its display
//   entry.
std::string validateImportBlock(const std::uint8_t* data, std::size_t size);

// Exported CSS text in the writer's layout, rule after rule:
//
//   rule     := selector " {" line+ "\r\n}\r\n"
//   line     := "\r\n\t" property ": " value ";"
//             | "\r\n\tfont-family: '" face "';"
//
// The writer's own line ends are CR LF. The selector is the style's name:
// at least one byte, none of NUL, space, "#", "{", "}", "/", "@" and
// backslash. A property is a known one, at most once per rule
// (widows and orphans excepted: one line per widow bit). A value the
// writer formats is one or more printable ASCII characters without ";",
// braces or quotes. Only the face name comes from the host unchecked: up to
// 32 bytes of anything but NUL, line ends and quotes included (less one pair
// of enclosing quotes, so possibly none), and where it holds "';" every way
// of reading it is tried.
std::string validateCssText(std::string_view text);

}  // namespace hostkit
