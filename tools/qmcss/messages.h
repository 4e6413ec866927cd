// Result codes as a person reads them: name and a one-line explanation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qmcss {

enum class Direction { import, export_ };

// "FLT_ERR_INPUT: the document block is too short", and so on. For an export
// code 1 the document bytes (may be null) let the message say what is wrong.
std::string describeResult(std::uint16_t code, Direction direction, const std::uint8_t* document = nullptr,
                           std::size_t documentSize = 0);

// What a file that should be a document block looks like instead: "text,
// perhaps CSS (qmcss import reads CSS)", "JSON text (...)", "an import
// output block (...)"; empty when it may be a document block.
std::string lookalike(const std::uint8_t* data, std::size_t size);

}  // namespace qmcss
