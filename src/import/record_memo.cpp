// The memo of mapped records (see record_memo.h).
#include "import/record_memo.h"

#include <algorithm>

namespace qm {

std::uint32_t RecordMemo::hashOf(std::span<const std::uint32_t> key) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ key.size();
    for (std::uint32_t piece : key) h = (h ^ piece) * 0xFF51AFD7ED558CCDull;
    return static_cast<std::uint32_t>(h >> 32);
}

void RecordMemo::grow() {
    std::vector<std::uint32_t> slots(slots_.empty() ? 64 : 2 * slots_.size(), NONE);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        std::size_t s = keys_[i].hash & mask;
        while (slots[s] != NONE) s = (s + 1) & mask;
        slots[s] = static_cast<std::uint32_t>(i);
    }
    slots_.swap(slots);
}

RecordMemo::Probe RecordMemo::find(std::span<const std::uint32_t> key) {
    if (key.size() > MOST_PIECES) return {};
    // Room for one more key, unless the memo takes no more: the table grows
    // before the look-up, so that the slot found stays valid.
    const bool full = keys_.size() >= MOST_KEYS;
    if (!full && 2 * (keys_.size() + 1) > slots_.size()) grow();
    if (slots_.empty()) return {};
    const std::uint32_t hash = hashOf(key);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
        const std::uint32_t k = slots_[s];
        if (k == NONE) return {full ? NONE : static_cast<std::uint32_t>(s), NONE};
        const Key& entry = keys_[k];
        if (entry.hash == hash && entry.length == key.size() &&
            std::equal(key.begin(), key.end(), pieces_.begin() + entry.pieces))
            return {static_cast<std::uint32_t>(s), k};
    }
}

void RecordMemo::note(const Probe& probe, std::span<const std::uint32_t> key) {
    if (probe.slot == NONE || probe.key != NONE) return;
    if (keys_.size() == keys_.capacity()) keys_.reserve(std::max<std::size_t>(64, 2 * keys_.size()));
    const Key entry{hashOf(key), static_cast<std::uint32_t>(pieces_.size()), static_cast<std::uint32_t>(key.size()),
                    NONE, 0};
    pieces_.insert(pieces_.end(), key.begin(), key.end());
    // Nothing below allocates: keys_ has its room already.
    keys_.push_back(entry);
    slots_[probe.slot] = static_cast<std::uint32_t>(keys_.size() - 1);
}

void RecordMemo::keep(const Probe& probe, const std::uint8_t* fixed, const std::uint8_t* entries,
                      std::size_t entryBytes) {
    if (probe.key == NONE || keys_[probe.key].bytes != NONE || entryBytes > MOST_ENTRY_BYTES) return;
    const std::size_t at = bytes_.size();
    try {
        bytes_.insert(bytes_.end(), fixed, fixed + RECORD_FIXED_BYTES);
        bytes_.insert(bytes_.end(), entries, entries + entryBytes);
    } catch (...) {
        bytes_.resize(at);
        throw;
    }
    keys_[probe.key].bytes = static_cast<std::uint32_t>(at);
    keys_[probe.key].entryBytes = static_cast<std::uint32_t>(entryBytes);
}

void RecordMemo::release() {
    std::vector<std::uint32_t>().swap(slots_);
    std::vector<Key>().swap(keys_);
    std::vector<std::uint32_t>().swap(pieces_);
    std::vector<std::uint8_t>().swap(bytes_);
}

}  // namespace qm
