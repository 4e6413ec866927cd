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

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
//
// Only fixed parts are copied, and only where a copy can matter: a record
// that some record is based on keeps its copy for the whole export (a later
// child compares with it as it stands then), while any other record is
// copied into one scratch fixed part, which serves the record last asked
// for. Names are never changed and are read where the host stored them.
class StyleRecords {
public:
    // Indexes the records that location describes in block, which must stay
    // locked and unchanged while the object is used.
    StyleRecords(const std::uint8_t* block, const StyleTableLocation& location);
    StyleRecords(const StyleRecords&) = delete;
    StyleRecords& operator=(const StyleRecords&) = delete;

    std::size_t count() const { return offsets_.size(); }
    // Fields of a record's fixed part as the host stored them.
    std::uint16_t storedNameBytes(std::size_t index) const { return loadU16(stored(index) + recoff::nameBytes); }
    std::uint16_t storedStyleKind(std::size_t index) const { return loadU16(stored(index) + recoff::styleKind); }
    // The copy of record index's fixed part: made from the host's at the
    // first call (for a record in the scratch, at the first call since
    // another record took it), and changed by the reduction from then on.
    RecordView record(std::size_t index);
    // The record's name: the UTF-16 units of its nameBytes up to the first
    // zero unit (all of them when there is none; an odd last byte is no
    // unit), into out, whose earlier content goes.
    void name(std::size_t index, std::u16string& out) const;
    // Whether that name equals an ASCII text, or starts with it, ASCII
    // letters compared without regard to case (equalsAsciiNoCase), without
    // copying it.
    bool nameIs(std::size_t index, std::string_view ascii) const;
    bool nameStartsWith(std::size_t index, std::string_view ascii) const;

private:
    static constexpr std::uint32_t NONE = 0xFFFFFFFF;
    const std::uint8_t* stored(std::size_t index) const { return records_ + offsets_[index]; }

    const std::uint8_t* records_;          // record 1 in the host's block
    std::vector<std::size_t> offsets_;     // each record's offset from records_
    std::vector<std::uint32_t> kept_;      // each record's copy among copies_, or NONE
    std::vector<bool> copied_;             // each copy has been made
    std::unique_ptr<std::uint8_t[]> copies_;  // the kept copies, RECORD_FIXED_BYTES each
    std::array<std::uint8_t, RECORD_FIXED_BYTES> scratch_{};  // the copy of the record last asked for, if not kept
    std::size_t scratchOwner_ = SIZE_MAX;  // whose copy the scratch holds
};

}  // namespace qm
