// The decoder of the import output block for every host stand-in (tests,
// the command-line tool, fuzzers): the 16-byte header, each record with its
// fixed part, its name (as UTF-16 and as ASCII) and its extension entries,
// and the cell block of a table record. It never reads outside the bytes it
// is given: anything that does not hold together is reported in `error`,
// and decoding stops there (the records decoded so far stay).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/host_record.h"
#include "platform/platform.h"

namespace hostkit {

// One extension entry.
struct BlockEntry {
    std::uint32_t size = 0;  // entrySize
    std::uint32_t tag = 0;   // entryTag
    std::uint32_t code = 0;  // entryCode: HostValueCode, or 4 twips / 5 number
    std::uint32_t aux = 0;   // entryAux: 3 for length entries
    std::uint32_t zero = 0;  // entryZero
    std::optional<std::int32_t> value;  // payload of a 24-byte length entry
    std::optional<qm::CellBlock> cell;  // cell block of a 52-byte display entry
};

// One record: its bytes, with views and decoded parts.
struct BlockRecord {
    std::vector<std::uint8_t> bytes;  // the whole record (recordLength bytes)
    std::u16string nameWide;          // the name up to its zero unit
    std::string name;                 // the name in ASCII; other units as '?'
    std::vector<BlockEntry> entries;  // in record order

    // The fixed part (the record is always at least 274 bytes).
    qm::RecordView view() { return qm::RecordView(bytes.data()); }
    // The first entry with a tag, or null.
    const BlockEntry* find(std::uint32_t tag) const;
    // Number of entries with a tag.
    std::size_t count(std::uint32_t tag) const;
    // The raw bytes behind the name, where the entries are.
    std::vector<std::uint8_t> entryBytes() const;
};

struct ImportBlock {
    std::size_t actualSize = 0;     // bytes given to the decoder
    std::uint32_t blockSize = 0;    // header: blockSize
    std::uint32_t recordOffset = 0; // header: recordOffset
    std::uint32_t fixedValue = 0;   // header: fixedValue
    std::uint32_t recordCount = 0;  // header: recordCount
    std::vector<BlockRecord> records;  // decoded records, in block order
    std::string error;                 // empty when the block holds together

    bool ok() const { return error.empty(); }
    // The first record with an ASCII name, or null.
    BlockRecord* find(const std::string& name);
};

// How much of the import's framing the decoder insists on.
enum class BlockCheck {
    // As the import writes it: blockSize the size given, recordOffset 16,
    // fixedValue 100, each name one zero-terminated UTF-16 string, and
    // every entry 20, 24 or 52 bytes.
    exact,
    // Only what reading needs: the header's sizes inside the block, the
    // records inside blockSize and filling it, even name lengths, entries
    // of at least their head inside their record. A block made or edited by
    // hand can be read back this way.
    structure,
};

// The framing of a block (its header, and recordLength of each record
// walked to blockSize) without decoding the records: the header fields in
// `header` (records left empty), and an empty text when it holds together.
std::string checkImportFraming(const std::uint8_t* data, std::size_t size, BlockCheck check, ImportBlock& header);

// Calls each(record, number) for the records of a block, one decoded record
// at a time, numbered from 1, after its whole framing was checked; an empty
// text, or why the block is refused ("record 3: odd nameBytes"). Memory
// stays at one record whatever the size of the block.
template <typename Each>
std::string forEachImportRecord(const std::uint8_t* data, std::size_t size, BlockCheck check, Each each);

// Decodes a block from memory.
ImportBlock decodeImportBlock(const std::uint8_t* data, std::size_t size, BlockCheck check = BlockCheck::exact);
// Locks a global block, decodes all of it (memSize bytes) and unlocks it.
ImportBlock readImportBlock(qm::platform::MemHandle h);

// Decodes the record that starts at data, of at most size bytes, into r;
// false with why when it does not hold together.
bool decodeImportRecord(const std::uint8_t* data, std::size_t size, BlockCheck check, BlockRecord& r, std::string& why);

template <typename Each>
std::string forEachImportRecord(const std::uint8_t* data, std::size_t size, BlockCheck check, Each each) {
    ImportBlock header;
    std::string error = checkImportFraming(data, size, check, header);
    if (!error.empty()) return error;
    std::size_t at = header.recordOffset;
    for (std::uint32_t i = 0; i < header.recordCount; ++i) {
        BlockRecord r;
        std::string why;
        if (!decodeImportRecord(data + at, header.blockSize - at, check, r, why))
            return "record " + std::to_string(i + 1) + ": " + why;
        at += r.bytes.size();
        each(r, std::size_t(i) + 1);
    }
    return {};
}

}  // namespace hostkit
