// Reading the host document block: its 14-byte header, the walk over named
// sections or fixed-head entries to the style table, and the exporter's
// private copy of the style records.
//
// Nothing in the block is trusted. Every read (header, section, entry,
// chunk, table head, record) is checked against the block's size first, in
// 64-bit arithmetic that cannot wrap, and every record must hold its fixed
// part and its name inside its own recordLength; a block that breaks any of
// this is malformed and the export fails with FLT_ERR_INPUT.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "filter/host_record.h"

namespace qm {

// The fields of the document block's first 14 bytes.
struct DocumentHeader {
    std::uint16_t version = 0;        // format version, 900..1600 accepted
    std::uint16_t sectionCount = 0;   // named sections; must be non-zero
    std::uint32_t sectionOffset = 0;  // first named section; at least 14
    std::uint16_t entryCount = 0;     // fixed-head entries; 0 with named sections
    std::uint32_t entryOffset = 0;    // first fixed-head entry
};

// Decodes the header from the block's first 14 bytes (the caller has made
// sure they exist).
DocumentHeader readDocumentHeader(const std::uint8_t* bytes);

// Accepts a header or raises: FLT_ERR_VERSION for a version above 1600,
// whatever the other fields hold; FLT_ERR_INPUT for a version below 900, no
// sections or a section offset inside the header.
void checkDocumentHeader(const DocumentHeader& header);

// Where the style records lie in the block.
struct StyleTableLocation {
    std::size_t firstRecord = 0;        // offset of record 1 in the block
    std::size_t endOfRecords = 0;       // offset just past the last record
    std::vector<std::size_t> offsets;   // each record's offset from firstRecord, in table order
};

// Walks from the header to the style table and indexes its records. An
// empty location (no offsets) means the document has no styles: the chunk
// is 48 bytes or shorter, or styleCount is 0. Raises FLT_ERR_INPUT for a
// named section whose type is not 2, and for any read or record that would
// lie outside the block. Reads the block only.
StyleTableLocation locateStyleRecords(const std::uint8_t* block, std::size_t size, const DocumentHeader& header);

// The exporter's own copy of the style records, which the based-on reduction
// changes as it goes while the host's block stays untouched. Records are
// numbered from 0 here; the host's based-on numbers count from 1.
class StyleRecords {
public:
    // Copies the records that location describes out of block.
    StyleRecords(const std::uint8_t* block, const StyleTableLocation& location);

    std::size_t count() const { return offsets_.size(); }
    // The fixed part of record index; it is at least 274 bytes long and is
    // followed by its name inside the copy.
    RecordView record(std::size_t index) { return RecordView(bytes_.data() + offsets_[index]); }
    // The record's name: the UTF-16 units of its nameBytes up to the first
    // zero unit (all of them when there is none; an odd last byte is no unit).
    std::u16string name(std::size_t index) const;

private:
    std::vector<std::uint8_t> bytes_;     // records 1..n back to back, as the host stored them
    std::vector<std::size_t> offsets_;    // each record's offset in bytes_
};

}  // namespace qm
