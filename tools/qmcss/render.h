// How qmcss shows host style records: readable text with units a person
// reads, and JSON with stable field names. The JSON of one record is also
// what `qmcss doc` reads back, so a document can be made from an import.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "hostkit/block_reader.h"

namespace qmcss {

using Json = nlohmann::ordered_json;

std::string recordText(hostkit::BlockRecord& record, std::size_t number);
Json recordJson(hostkit::BlockRecord& record, std::size_t number);

// Builds a record from one style object: name, kind (1, 2, "paragraph",
// "character"), basedOn, fields (by the names of the field table), and
// optionally charMask and paraMask (otherwise the bits of the fields given).
// Throws std::runtime_error with a message on a bad style.
hostkit::BlockRecord recordFromJson(const Json& style);

std::string colorHex(std::uint32_t color);
std::string points(double twips);

}  // namespace qmcss
