// The memo of mapped records (see record_memo.h).
#include "import/record_memo.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"

namespace qm {

std::uint32_t RecordMemo::hashOf(std::span<const std::uint32_t> key) {
    // Piece numbers are small and distinct: the steps mix them well enough
    // that the high half serves.
    std::uint64_t h = HASH_START ^ key.size();
    for (std::uint32_t piece : key) h = hashStep(h, piece);
    return static_cast<std::uint32_t>(h >> 32);
}

RecordMemo::Probe RecordMemo::find(std::span<const std::uint32_t> key) {
    if (key.size() > MOST_PIECES) return {};
    const std::uint32_t hash = hashOf(key);
    const auto same = [&](std::uint32_t k) {
        const Key& entry = keys_[k];
        return entry.length == key.size() && std::equal(key.begin(), key.end(), pieces_.begin() + entry.pieces);
    };
    // Room for one more key, unless the memo takes no more: the index grows
    // before the look-up, so that the place found stays valid.
    if (keys_.size() >= MOST_KEYS) return Probe{OpenIndex::Place{0, slots_.find(hash, same)}, hash, false};
    return Probe{slots_.place(hash, same), hash, true};
}

void RecordMemo::note(const Probe& probe, std::span<const std::uint32_t> key) {
    if (!probe.open || probe.key() != NONE) return;
    if (keys_.size() == keys_.capacity()) keys_.reserve(std::max<std::size_t>(64, 2 * keys_.size()));
    const Key entry{static_cast<std::uint32_t>(pieces_.size()), static_cast<std::uint32_t>(key.size()), NONE, 0};
    pieces_.insert(pieces_.end(), key.begin(), key.end());
    // Nothing below allocates: keys_ has its room already.
    keys_.push_back(entry);
    slots_.add(probe.place, probe.hash);
}

void RecordMemo::keep(const Probe& probe, const std::uint8_t* fixed, const std::uint8_t* entries,
                      std::size_t entryBytes) {
    if (probe.key() == NONE || keys_[probe.key()].bytes != NONE || entryBytes > MOST_ENTRY_BYTES) return;
    const std::size_t n = RECORD_FIXED_BYTES + entryBytes;
    if (n > BLOCK_BYTES - blockUsed_) {
        if (blocks_.size() == blocks_.capacity()) blocks_.reserve(std::max<std::size_t>(8, 2 * blocks_.size()));
        blocks_.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(BLOCK_BYTES));
        blockUsed_ = 0;
    }
    std::uint8_t* const out = blocks_.back().get() + blockUsed_;
    std::memcpy(out, fixed, RECORD_FIXED_BYTES);
    if (entryBytes > 0) std::memcpy(out + RECORD_FIXED_BYTES, entries, entryBytes);
    keys_[probe.key()].bytes = static_cast<std::uint32_t>((blocks_.size() - 1) * BLOCK_BYTES + blockUsed_);
    blockUsed_ += n;
    keys_[probe.key()].entryBytes = static_cast<std::uint32_t>(entryBytes);
}

void RecordMemo::release() {
    slots_.release();
    std::vector<Key>().swap(keys_);
    std::vector<std::uint32_t>().swap(pieces_);
    std::vector<std::unique_ptr<std::uint8_t[]>>().swap(blocks_);
    blockUsed_ = BLOCK_BYTES;
}

}  // namespace qm
