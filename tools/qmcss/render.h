// How qmcss shows host style records: readable text with units a person
// reads, and JSON with stable field names. The JSON of one record is also
// what `qmcss doc` reads back, so a document can be made from an import.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/block_reader.h"
#include "output.h"

namespace qmcss {

using Json = nlohmann::ordered_json;

// The JSON contract: {"format": RECORDS_FORMAT, "version": RECORDS_VERSION,
// "records": [...]}; every enum as {"value": number, "name": name}, every
// mask as {"value": number, "set": [names]} (docs/records.md).
constexpr const char* RECORDS_FORMAT = "qm16-records";
constexpr int RECORDS_VERSION = 1;

std::string recordText(hostkit::BlockRecord& record, std::size_t number);
// The record's present fields and its entries as (name, readable value).
std::vector<std::pair<std::string, std::string>> recordRows(hostkit::BlockRecord& record);
// "paragraph", "character" or "neither".
const char* styleKindName(std::uint16_t kind);
Json recordJson(hostkit::BlockRecord& record, std::size_t number);

// Writes the records document as it goes: one record in memory at a time.
class RecordJsonWriter {
public:
    explicit RecordJsonWriter(Output& out);
    void add(hostkit::BlockRecord& record, std::size_t number);
    void finish();
    // Closes the records and adds the members of an object after them
    // ("warnings", "summary").
    void finish(const Json& members);

private:
    Output& out_;
    std::size_t count_ = 0;
};

// The records of a JSON file: the records document above, an object with
// "styles", or a plain list; each style as recordFromJson takes it. Throws
// ToolError naming the file, the style's number and name.
std::vector<std::vector<std::uint8_t>> recordsFromJson(const std::vector<std::uint8_t>& text, const std::string& file);

// Builds a record from one style object: name, kind (1, 2, "paragraph",
// "character"), basedOn, fields (by the names of the field table), and
// optionally charMask and paraMask (otherwise the bits of the fields given).
// Enums are a number, a name or {"value": ...}; every number must fit the
// field that stores it. Throws std::runtime_error with a message on a bad
// style.
hostkit::BlockRecord recordFromJson(const Json& style);

std::string colorHex(std::uint32_t color);
std::string points(double twips);

}  // namespace qmcss
