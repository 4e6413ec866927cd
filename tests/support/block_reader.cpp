// Decoder of the import output block (see block_reader.h).
#include "block_reader.h"

#include <algorithm>

namespace qm::test {

// Turns the bytes of an import block into records and entries that tests can search by name or
// tag. readImportBlock locks a global block and hands its bytes to decodeImportBlock, which checks
// the header and walks the records by their lengths, passing each one to decodeEntries. The first
// mismatch sets error, with records numbered from 0, and ends the walk; records finished before it
// stay in the result. The lookups then work on those decoded copies and return null or zero when
// nothing matches.
const BlockEntry* BlockRecord::find(std::uint32_t tag) const {
    for (const BlockEntry& e : entries)
        if (e.tag == tag) return &e;
    return nullptr;
}

std::size_t BlockRecord::count(std::uint32_t tag) const {
    return static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(), [tag](const BlockEntry& e) { return e.tag == tag; }));
}

std::vector<std::uint8_t> BlockRecord::entryBytes() const {
    // The start follows from the record's own nameBytes field: with 6 name bytes the entries begin
    // at 274 + 6 = 280. The record must already hold its fixed part, and one that ends with its
    // name gives an empty vector.
    const std::size_t start = RECORD_FIXED_BYTES + loadU16(bytes.data() + recoff::nameBytes);
    return start < bytes.size() ? std::vector<std::uint8_t>(bytes.begin() + std::ptrdiff_t(start), bytes.end())
                                : std::vector<std::uint8_t>();
}

// Compares the ASCII form, in which different non-ASCII names can look alike, and returns the
// first match. The pointer goes into records, so adding or removing records can invalidate it.
BlockRecord* ImportBlock::find(const std::string& name) {
    for (BlockRecord& r : records)
        if (r.name == name) return &r;
    return nullptr;
}

namespace {

// Decodes the entries of one record from `at` to its end; false (with a
// message) when they do not hold together.
bool decodeEntries(BlockRecord& r, std::size_t at, std::string& error) {
    const std::uint8_t* p = r.bytes.data();
    const std::size_t end = r.bytes.size();
    while (at < end) {
        if (end - at < ENTRY_HEAD_BYTES) {
            error = "entry head cut off at record offset " + std::to_string(at);
            return false;
        }
        BlockEntry e;
        e.size = loadU32(p + at);
        e.tag = loadU32(p + at + 4);
        e.code = loadU32(p + at + 8);
        e.aux = loadU32(p + at + 12);
        e.zero = loadU32(p + at + 16);
        // The lower bound also keeps the loop moving, since a size of 0 would leave at where it
        // is. Comparing with end - at avoids a sum that could overflow.
        if (e.size < ENTRY_HEAD_BYTES || e.size > end - at) {
            error = "entry size " + std::to_string(e.size) + " does not fit at record offset " + std::to_string(at);
            return false;
        }
        // The size alone selects the form, not the tag. An exact match also guarantees that the
        // payload behind the head lies inside the record.
        if (e.size == ENTRY_LENGTH_BYTES) {
            e.value = static_cast<std::int32_t>(loadU32(p + at + ENTRY_HEAD_BYTES));
        } else if (e.size == ENTRY_TABLE_DISPLAY_BYTES) {
            e.cell = CellBlock::parse(p + at + ENTRY_HEAD_BYTES);
        } else if (e.size != ENTRY_KEYWORD_BYTES) {
            error = "entry size " + std::to_string(e.size) + " is no entry form";
            return false;
        }
        r.entries.push_back(e);
        at += e.size;
    }
    return true;
}

}  // namespace

ImportBlock decodeImportBlock(const std::uint8_t* data, std::size_t size) {
    ImportBlock b;
    b.actualSize = size;
    if (size < IMPORT_HEADER_BYTES) {
        b.error = "block shorter than its header";
        return b;
    }
    b.blockSize = loadU32(data);
    b.recordOffset = loadU32(data + 4);
    b.fixedValue = loadU32(data + 8);
    b.recordCount = loadU32(data + 12);
    if (b.blockSize != size) {
        b.error = "blockSize " + std::to_string(b.blockSize) + " but the block has " + std::to_string(size) + " bytes";
        return b;
    }
    // With at starting at the header's end, and size known to be no smaller, size - at below
    // cannot wrap around.
    if (b.recordOffset != IMPORT_HEADER_BYTES || b.fixedValue != IMPORT_FIXED_VALUE) {
        b.error = "unexpected recordOffset or fixedValue";
        return b;
    }
    std::size_t at = b.recordOffset;
    for (std::uint32_t i = 0; i < b.recordCount; ++i) {
        if (size - at < RECORD_FIXED_BYTES) {
            b.error = "record " + std::to_string(i) + " cut off";
            return b;
        }
        const std::uint32_t length = loadU32(data + at);
        const std::uint16_t nameBytes = loadU16(data + at + recoff::nameBytes);
        // Both bounds matter: the first keeps the name inside the record, the second keeps the
        // record inside the block.
        if (length < RECORD_FIXED_BYTES + nameBytes || length > size - at) {
            b.error = "record " + std::to_string(i) + " has recordLength " + std::to_string(length);
            return b;
        }
        BlockRecord r;
        r.bytes.assign(data + at, data + at + length);
        for (std::size_t u = 0; u + 1 < nameBytes; u += 2) {
            const char16_t c = static_cast<char16_t>(loadU16(r.bytes.data() + RECORD_FIXED_BYTES + u));
            if (c == 0) break;
            r.nameWide.push_back(c);
            r.name.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        }
        // For "AB" nameBytes must be 6: two units and the zero. A zero in the middle stops the
        // loop early, so the count no longer matches. Testing for less than 2 first keeps the load
        // from reaching back before the name.
        if (nameBytes < 2 || nameBytes % 2 != 0 || loadU16(r.bytes.data() + RECORD_FIXED_BYTES + nameBytes - 2) != 0 ||
            r.nameWide.size() * 2 + 2 != nameBytes) {
            b.error = "record " + std::to_string(i) + ": name is not one zero-terminated UTF-16 string";
            return b;
        }
        std::string entryError;
        if (!decodeEntries(r, RECORD_FIXED_BYTES + nameBytes, entryError)) {
            b.error = "record " + std::to_string(i) + ": " + entryError;
            return b;
        }
        // A record is stored after its name and entries have passed, so a refused one is not in
        // the list.
        b.records.push_back(std::move(r));
        at += length;
    }
    if (at != size) b.error = std::to_string(size - at) + " bytes behind the last record";
    return b;
}

ImportBlock readImportBlock(platform::MemHandle h) {
    const std::size_t size = platform::memSize(h);
    auto* p = static_cast<const std::uint8_t*>(platform::memLock(h));
    if (!p) {
        ImportBlock b;
        b.error = "block cannot be locked";
        return b;
    }
    ImportBlock b = decodeImportBlock(p, size);
    // Unlocking here is possible because each record has copied its bytes.
    platform::memUnlock(h);
    return b;
}

}  // namespace qm::test
