// Decoder of the import output block (see block_reader.h).
#include "hostkit/block_reader.h"

#include <algorithm>

namespace hostkit {

using namespace qm;

// Decodes import blocks at two levels of strictness, chosen by BlockCheck. decodeImportBlock reads
// the header and then keeps each record that decodeRecord accepts, while checkImportFraming walks
// the record lengths and stores no records. forEachImportRecord in the header combines that walk
// with decodeImportRecord, so that it holds one record at a time. Failures come back as text, with
// records numbered from 1 where the text names one.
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
    // Uses the nameBytes field, not the length of the decoded name, so bytes behind an early zero
    // still count as name. The fixed part must be present in bytes.
    const std::size_t start = RECORD_FIXED_BYTES + loadU16(bytes.data() + recoff::nameBytes);
    return start < bytes.size() ? std::vector<std::uint8_t>(bytes.begin() + std::ptrdiff_t(start), bytes.end())
                                : std::vector<std::uint8_t>();
}

BlockRecord* ImportBlock::find(const std::string& name) {
    for (BlockRecord& r : records)
        if (r.name == name) return &r;
    return nullptr;
}

namespace {

// Decodes the entries of one record from `at` to its end; false (with a
// message) when they do not hold together.
bool decodeEntries(BlockRecord& r, std::size_t at, BlockCheck check, std::string& error) {
    const std::uint8_t* p = r.bytes.data();
    const std::size_t end = r.bytes.size();
    while (at < end) {
        if (end - at < EXTENSION_HEAD_BYTES) {
            error = "extension entry cut off";
            return false;
        }
        BlockEntry e;
        e.size = loadU32(p + at);
        e.tag = loadU32(p + at + 4);
        e.code = loadU32(p + at + 8);
        e.aux = loadU32(p + at + 12);
        e.zero = loadU32(p + at + 16);
        // A size below the head would stall the walk, as 0 does, or start the next entry inside
        // this one. Once this passes, at + size stays within the record.
        if (e.size < EXTENSION_HEAD_BYTES || e.size > end - at) {
            error = "extension entry size out of range";
            return false;
        }
        if (e.size == ENTRY_LENGTH_BYTES) {
            e.value = static_cast<std::int32_t>(loadU32(p + at + EXTENSION_HEAD_BYTES));
        } else if (e.size == ENTRY_TABLE_DISPLAY_BYTES) {
            // Reached for the exact display size, so the whole cell payload is known to be inside
            // the record. With BlockCheck::structure an entry of another size, such as 28, is kept
            // with its head fields but neither value nor cell.
            e.cell = CellBlock::parse(p + at + EXTENSION_HEAD_BYTES);
        } else if (e.size != ENTRY_KEYWORD_BYTES && check == BlockCheck::exact) {
            error = "entry size " + std::to_string(e.size) + " is no entry form";
            return false;
        }
        r.entries.push_back(e);
        at += e.size;
    }
    return true;
}

// Decodes one record from the start of data, which holds size bytes.
bool decodeRecord(const std::uint8_t* data, std::size_t size, BlockCheck check, BlockRecord& r, std::string& error) {
    if (size < RECORD_FIXED_BYTES) {
        error = "record shorter than its 274-byte fixed part";
        return false;
    }
    const std::uint32_t length = loadU32(data + recoff::recordLength);
    const std::uint16_t nameBytes = loadU16(data + recoff::nameBytes);
    // Ruling out a length shorter than fixed part and name lets the name loop below read without a
    // bound check of its own. For 6 name bytes the least length is 280.
    if (length < RECORD_FIXED_BYTES + nameBytes) {
        error = "recordLength smaller than fixed part and name";
        return false;
    }
    if (length > size) {
        error = "recordLength runs past the end of the block";
        return false;
    }
    if (nameBytes % 2 != 0) {
        error = "odd nameBytes";
        return false;
    }
    // The bytes are replaced, but the name and the entries are appended to, so r must come in
    // empty. The loops in this file declare a new record on each pass for that reason.
    r.bytes.assign(data, data + length);
    for (std::size_t u = 0; u + 1 < nameBytes; u += 2) {
        const char16_t c = static_cast<char16_t>(loadU16(r.bytes.data() + RECORD_FIXED_BYTES + u));
        if (c == 0) break;
        r.nameWide.push_back(c);
        r.name.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    // "AB" needs 2 * 2 + 2 = 6 name bytes. With BlockCheck::structure a missing zero, units behind
    // the zero or nameBytes of 0 are accepted, and the name is what precedes the first zero or the
    // end.
    if (check == BlockCheck::exact && r.nameWide.size() * 2 + 2 != nameBytes) {
        error = "name is not one zero-terminated UTF-16 string";
        return false;
    }
    return decodeEntries(r, RECORD_FIXED_BYTES + nameBytes, check, error);
}

}  // namespace

// Gives the template in the header a way to reach decodeRecord, which is local to this file. When
// it returns false, r may be partly filled.
bool decodeImportRecord(const std::uint8_t* data, std::size_t size, BlockCheck check, BlockRecord& r, std::string& why) {
    return decodeRecord(data, size, check, r, why);
}

namespace {

// The header's fields, and whether they frame the block.
std::string readImportHeader(const std::uint8_t* data, std::size_t size, BlockCheck check, ImportBlock& b) {
    b.actualSize = size;
    if (size < IMPORT_HEADER_BYTES) return "block shorter than its 16-byte header";
    b.blockSize = loadU32(data);
    b.recordOffset = loadU32(data + 4);
    b.fixedValue = loadU32(data + 8);
    b.recordCount = loadU32(data + 12);
    // These bounds are needed in both modes: they keep blockSize - at from wrapping in the
    // callers' loops. With BlockCheck::structure, blockSize may be below size, and the bytes
    // behind it are then ignored.
    if (b.blockSize > size || b.recordOffset < IMPORT_HEADER_BYTES || b.recordOffset > b.blockSize)
        return "header sizes do not fit the block";
    if (check == BlockCheck::exact) {
        if (b.blockSize != size)
            return "blockSize " + std::to_string(b.blockSize) + " but the block has " + std::to_string(size) + " bytes";
        if (b.recordOffset != IMPORT_HEADER_BYTES || b.fixedValue != IMPORT_FIXED_VALUE)
            return "unexpected recordOffset or fixedValue";
    }
    return {};
}

}  // namespace

std::string checkImportFraming(const std::uint8_t* data, std::size_t size, BlockCheck check, ImportBlock& b) {
    if (std::string error = readImportHeader(data, size, check, b); !error.empty()) return error;
    std::size_t at = b.recordOffset;
    for (std::uint32_t i = 0; i < b.recordCount; ++i) {
        // When fewer than 274 bytes remain the length field is not read; the 0 put in its place
        // fails the next test.
        const std::size_t length = b.blockSize - at >= RECORD_FIXED_BYTES ? loadU32(data + at + recoff::recordLength) : 0;
        // Only the length is judged here. A record with an odd nameBytes can pass this walk and be
        // refused later, when it is decoded.
        if (length < RECORD_FIXED_BYTES || length > b.blockSize - at) {
            // The record's own decoding says what exactly is wrong with it.
            BlockRecord r;
            std::string why;
            decodeRecord(data + at, b.blockSize - at, check, r, why);
            return "record " + std::to_string(i + 1) + ": " + (why.empty() ? "recordLength does not fit the block" : why);
        }
        at += length;
    }
    // Each length was checked against the rest, so at can fall short of blockSize but not pass it.
    // With no records, recordOffset must equal blockSize.
    if (at != b.blockSize) return "records do not fill the block exactly";
    return {};
}

ImportBlock decodeImportBlock(const std::uint8_t* data, std::size_t size, BlockCheck check) {
    ImportBlock b;
    b.error = readImportHeader(data, size, check, b);
    if (!b.ok()) return b;
    std::size_t at = b.recordOffset;
    for (std::uint32_t i = 0; i < b.recordCount; ++i) {
        BlockRecord r;
        std::string why;
        if (!decodeRecord(data + at, b.blockSize - at, check, r, why)) {
            b.error = "record " + std::to_string(i + 1) + ": " + why;
            return b;
        }
        // The size has to be taken before the move on the next line empties r. It equals
        // recordLength, so at lands on the next record.
        at += r.bytes.size();
        b.records.push_back(std::move(r));
    }
    if (at != b.blockSize) b.error = "records do not fill the block exactly";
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
    // Uses the default BlockCheck::exact, so blockSize has to match memSize to the byte. The
    // result owns copies and outlives the lock.
    ImportBlock b = decodeImportBlock(p, size);
    platform::memUnlock(h);
    return b;
}

}  // namespace hostkit
