// The record store of the import (see record_store.h).
#include "import/record_store.h"

#include <algorithm>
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

RecordStore::RecordStore()
    : record_(std::make_unique_for_overwrite<std::uint8_t[]>(RECORD_BUFFER_BYTES)), capacity_(RECORD_BUFFER_BYTES) {}

// A new record: its fixed part, with no colours, and its name.
void RecordStore::start(const RecordName& name) {
    ++count_;
    bytes_ = 0;

    fixed_.clear();
    RecordView rec = fixed_.view();
    rec.setTextColor(TEXT_COLOR_UNSET);
    rec.setBackColor(BACK_COLOR_UNSET);
    rec.setNameBytes(static_cast<std::uint16_t>(2 * name.units));

    // The fixed part's place; finish copies the finished part there.
    appendSpace(RECORD_FIXED_BYTES);
    const std::size_t units = name.units;
    std::uint8_t* out = appendSpace(2 * units);
    entriesFrom_ = bytes_;
    if (!name.ascii) {
        for (std::size_t i = 0; i < units; ++i) storeU16(out + 2 * i, static_cast<std::uint16_t>(name.wide[i]));
        return;
    }
    widenAscii(name.ascii, units, out);
}

// When an earlier record had the same pieces and was kept, the record is
// that one's but for the name, which is in place already, and goes into
// the store as a reference to the memo: true then.
bool RecordStore::recall(const RecordPieces& pieces) {
    probe_ = pieces.known ? memo_.find(pieces.numbers) : RecordMemo::Probe{};
    if (!memo_.kept(probe_)) return false;
    const std::size_t n = bytes_ + memo_.entries(probe_).size();
    requireBlockRoom(n);
    packed_.addShared(memo_.shared(probe_), record_.get() + RECORD_FIXED_BYTES, bytes_ - RECORD_FIXED_BYTES, n);
    return true;
}

// Pieces met the first time are noted, and the record of pieces met again
// is kept.
void RecordStore::remember(const RecordPieces& pieces) {
    if (!pieces.known) return;
    if (probe_.key() == RecordMemo::NONE)
        memo_.note(probe_, pieces.numbers);
    else
        memo_.keep(probe_, fixed_.bytes.data(), record_.get() + entriesFrom_, bytes_ - entriesFrom_);
}

// Puts the finished record with the others. Only now are recordLength and
// the other fixed fields final.
void RecordStore::finish() {
    std::memcpy(record_.get(), fixed_.bytes.data(), RECORD_FIXED_BYTES);
    requireBlockRoom(bytes_);
    std::memset(record_.get() + bytes_, 0, 8);  // the padding the packed store reads
    packed_.add(record_.get(), bytes_);
}

void RecordStore::appendBytes(const std::uint8_t* data, std::size_t n) {
    std::uint8_t* out = appendSpace(n);
    std::memcpy(out, data, n);
}

// Makes room for n more bytes of the current record and counts them in its
// recordLength; returns where they go.
std::uint8_t* RecordStore::appendSpace(std::size_t n) {
    // The buffer keeps eight bytes behind the record for its padding.
    if (n > capacity_ - 8 - bytes_) grow(n);
    // A record is at most the fixed part, a name within MAX_NAME_BYTES and
    // a few dozen entries, so its length always fits the u32.
    RecordView rec = fixed_.view();
    rec.setRecordLength(rec.recordLength() + static_cast<std::uint32_t>(n));
    std::uint8_t* out = record_.get() + bytes_;
    bytes_ += n;
    return out;
}

// Raises 3 unless the output block could hold the records kept so far and
// bytes more.
void RecordStore::requireBlockRoom(std::uint64_t bytes) const {
    if (packed_.bytes() > kRecordRoom || bytes > kRecordRoom - packed_.bytes()) raise(FLT_ERR_MEMORY);
}

// Makes the record buffer hold n more bytes: twice what it must hold.
// Raises 3 when the output block could not hold the records; allocation
// failure raises std::bad_alloc. The record is unchanged either way.
void RecordStore::grow(std::size_t n) {
    const std::uint64_t needed = std::uint64_t(bytes_) + n;
    requireBlockRoom(needed);
    const std::size_t capacity = static_cast<std::size_t>(std::min<std::uint64_t>(2 * needed, kRecordRoom) + 8);
    std::unique_ptr<std::uint8_t[]> grown = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    std::memcpy(grown.get(), record_.get(), bytes_);
    record_ = std::move(grown);
    capacity_ = capacity;
}

}  // namespace qm
