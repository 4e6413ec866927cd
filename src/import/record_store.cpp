// The record store of the import (see record_store.h).
#include "import/record_store.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/bytes.h"
#include "base/result.h"
#include "import/limits.h"

namespace qm {

namespace {

using namespace importlimits;

// The most bytes of records an output block can hold.
constexpr std::size_t kRecordRoom = MAX_BLOCK_BYTES - IMPORT_HEADER_BYTES;

}  // namespace

namespace {

// Writes the name's units, little-endian, at out.
void writeName(const RecordName& name, std::uint8_t* out) {
    if (name.ascii) return widenAscii(name.ascii, name.units, out);
    for (std::size_t i = 0; i < name.units; ++i) storeU16(out + 2 * i, static_cast<std::uint16_t>(name.wide[i]));
}

}  // namespace

RecordStore::RecordStore()
    : tail_(std::make_unique_for_overwrite<std::uint8_t[]>(RECORD_BUFFER_BYTES)), capacity_(RECORD_BUFFER_BYTES) {
    const RecordView empty(emptyFixed_.data());
    empty.setTextColor(TEXT_COLOR_UNSET);
    empty.setBackColor(BACK_COLOR_UNSET);
}

// A record that is its name and a part: the part gives the rest, with the
// record's own length and nameBytes.
void RecordStore::addWithPart(const RecordName& name, std::uint32_t part, std::size_t entryBytes) {
    const std::size_t nameBytes = 2 * name.units;
    const std::size_t n = RECORD_FIXED_BYTES + nameBytes + entryBytes;
    requireBlockRoom(n);
    writeName(name, packed_.addWithPart(part, nameBytes, n));
}

// A record to be mapped: its fixed part, with no colours, and its name.
void RecordStore::start(const RecordName& name) {
    bytes_ = 0;
    const TrackedRecordView rec = fixedPart();
    rec.setTextColor(TEXT_COLOR_UNSET);
    rec.setBackColor(BACK_COLOR_UNSET);
    rec.setNameBytes(static_cast<std::uint16_t>(2 * name.units));
    writeName(name, appendSpace(2 * name.units));
    entriesFrom_ = bytes_;
}

// Pieces met the first time are noted, and the record of pieces met again
// is kept.
void RecordStore::remember(const RecordPieces& pieces) {
    if (!pieces.known) return;
    if (probe_.key() == RecordMemo::NONE)
        memo_.note(probe_, pieces.numbers);
    else
        memo_.keep(probe_, fixed_.data(), tail_.get() + entriesFrom_, bytes_ - entriesFrom_);
}

// Puts the finished record with the others, and clears the words of the
// fixed part it wrote. Only now is recordLength known.
void RecordStore::finish() {
    const std::size_t n = RECORD_FIXED_BYTES + bytes_;
    requireBlockRoom(n);
    // A record is at most the fixed part, a name within MAX_NAME_BYTES and
    // a few dozen entries, so its length always fits the u32.
    fixedPart().setRecordLength(static_cast<std::uint32_t>(n));
    packed_.add(fixed_.data(), written_, tail_.get(), bytes_);
    for (std::uint64_t w = written_; w != 0; w &= w - 1) std::memset(fixed_.data() + 8 * std::countr_zero(w), 0, 8);
    written_ = 0;
}

// Makes room for n more bytes behind the current record's fixed part;
// returns where they go.
std::uint8_t* RecordStore::appendSpace(std::size_t n) {
    if (n > capacity_ - bytes_) grow(n);
    std::uint8_t* out = tail_.get() + bytes_;
    bytes_ += n;
    return out;
}

// Raises 3 unless the output block could hold the records kept so far and
// bytes more.
void RecordStore::requireBlockRoom(std::uint64_t bytes) const {
    if (packed_.bytes() > kRecordRoom || bytes > kRecordRoom - packed_.bytes()) raise(FLT_ERR_MEMORY);
}

// Makes the tail buffer hold n more bytes: twice what it must hold.
// Raises 3 when the output block could not hold the records; allocation
// failure raises std::bad_alloc. The record is unchanged either way.
void RecordStore::grow(std::size_t n) {
    const std::uint64_t needed = std::uint64_t(RECORD_FIXED_BYTES) + bytes_ + n;
    requireBlockRoom(needed);
    const std::size_t capacity = static_cast<std::size_t>(std::min<std::uint64_t>(2 * needed, kRecordRoom));
    std::unique_ptr<std::uint8_t[]> grown = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    std::memcpy(grown.get(), tail_.get(), bytes_);
    tail_ = std::move(grown);
    capacity_ = capacity;
}

}  // namespace qm
