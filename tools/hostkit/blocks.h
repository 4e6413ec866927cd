// Host-side handling of the filter's two block formats, for host stand-ins
// (the command-line tool, tests and fuzzers): decoding the import output
// block into records and entries, and building a host document block around
// a list of style records. Every read is checked against the block's size,
// so a damaged block gives an error message, never a read outside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/host_record.h"

namespace hostkit {

// One extension entry of an imported record.
struct Entry {
    std::uint32_t size = 0;   // entrySize
    std::uint32_t tag = 0;    // entryTag
    std::uint32_t code = 0;   // entryCode: HostValueCode, or 4 twips / 5 number
    std::uint32_t aux = 0;    // entryAux: 3 for lengths, 0 for keywords
    std::uint32_t zero = 0;   // entryZero
    bool hasValue = false;    // a length entry's payload is present
    std::int32_t value = 0;   // the payload
    bool hasCell = false;     // a CellBlock follows (52-byte display entry)
    qm::CellBlock cell;
};

struct Record {
    std::vector<std::uint8_t> bytes;  // the whole record, recordLength bytes
    std::u16string name;              // without its zero unit
    std::vector<Entry> entries;
    qm::RecordView view() { return qm::RecordView(bytes.data()); }
};

struct ImportBlock {
    std::uint32_t blockSize = 0;     // header: total size
    std::uint32_t recordOffset = 0;  // header: 16
    std::uint32_t fixedValue = 0;    // header: 100
    std::uint32_t recordCount = 0;   // header: number of records
    std::vector<Record> records;
};

// Decodes an import output block; on a damaged block returns nothing and
// describes the first fault in *error.
std::optional<ImportBlock> parseImportBlock(const std::uint8_t* data, std::size_t size, std::string* error);

// Splits a record's bytes (fixed part, name, entries) into a Record; false
// with *error when its lengths do not fit.
bool parseRecord(const std::uint8_t* data, std::size_t size, Record& out, std::string* error);

// A record with the given name, kind and based-on number and all other
// fields zero (colours unset); fill the rest through view().
Record makeRecord(const std::u16string& name, std::uint16_t kind, std::int16_t basedOn);

// A host document block: a 14-byte header (version, one named section of
// type 2 at offset 14), that section, and the style table chunk holding the
// records back to back.
std::vector<std::uint8_t> buildDocument(const std::vector<std::vector<std::uint8_t>>& records,
                                        std::uint16_t version = 1600);

// ASCII/Latin-1 to UTF-16 and back, for names typed by people; characters
// above U+00FF become "?" on the way back.
std::u16string widen(const std::string& text);
std::string narrow(const std::u16string& text);

// UTF-8 to UTF-16 and back (invalid input gives U+FFFD).
std::u16string fromUtf8(const std::string& text);
std::string toUtf8(const std::u16string& text);

}  // namespace hostkit
