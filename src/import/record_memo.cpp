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
    for (std::size_t i = 0; i < records_.size(); ++i) {
        std::size_t s = records_[i].hash & mask;
        while (slots[s] != NONE) s = (s + 1) & mask;
        slots[s] = static_cast<std::uint32_t>(i);
    }
    slots_.swap(slots);
}

RecordMemo::Probe RecordMemo::find(std::span<const std::uint32_t> key) {
    if (key.size() > MOST_PIECES) return {};
    // Room for one more record, unless the memo takes no more: the table
    // grows before the lookup, so that the slot found stays valid.
    const bool full = records_.size() >= MOST_RECORDS;
    if (!full && 2 * (records_.size() + 1) > slots_.size()) grow();
    if (slots_.empty()) return {};
    const std::uint32_t hash = hashOf(key);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
        const std::uint32_t r = slots_[s];
        if (r == NONE) return {full ? NONE : static_cast<std::uint32_t>(s), NONE};
        const Record& record = records_[r];
        if (record.hash == hash && record.keyLength == key.size() &&
            std::equal(key.begin(), key.end(), keys_.begin() + record.key))
            return {static_cast<std::uint32_t>(s), r};
    }
}

void RecordMemo::remember(const Probe& probe, std::span<const std::uint32_t> key, const std::uint8_t* fixed,
                          const std::uint8_t* entries, std::size_t entryBytes) {
    if (probe.slot == NONE || probe.record != NONE || entryBytes > MOST_ENTRY_BYTES) return;
    if (records_.size() == records_.capacity()) records_.reserve(std::max<std::size_t>(64, 2 * records_.size()));
    const Record record{hashOf(key), static_cast<std::uint32_t>(keys_.size()), static_cast<std::uint32_t>(key.size()),
                        static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint32_t>(entryBytes)};
    keys_.insert(keys_.end(), key.begin(), key.end());
    try {
        bytes_.insert(bytes_.end(), fixed, fixed + RECORD_FIXED_BYTES);
        bytes_.insert(bytes_.end(), entries, entries + entryBytes);
    } catch (...) {
        keys_.resize(record.key);
        bytes_.resize(record.bytes);
        throw;
    }
    // Nothing below allocates: records_ has its room already.
    records_.push_back(record);
    slots_[probe.slot] = static_cast<std::uint32_t>(records_.size() - 1);
}

void RecordMemo::release() {
    std::vector<std::uint32_t>().swap(slots_);
    std::vector<Record>().swap(records_);
    std::vector<std::uint32_t>().swap(keys_);
    std::vector<std::uint8_t>().swap(bytes_);
}

}  // namespace qm
