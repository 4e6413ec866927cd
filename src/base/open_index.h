// Open addressing, the one way the filter's tables find things by hash:
// linear probing in a power-of-two array of slots.
//
// probeSlots is the probe itself, for any slot array (the constant name
// tables of the vocabulary use it at compile time). OpenIndex is the
// growing index of the run-time tables: it numbers the entries its user
// adds (0, 1, 2, ..., the positions in the user's own array of them) and
// finds them by a 32-bit hash of each and an equality test the user gives.
// It keeps the entries' hashes, so a probe passes entries of other hashes
// without the user's test, and growing needs nothing of the user. The index
// is at most half full: it grows (to twice the slots, 64 at first) before a
// place for one more entry is looked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qm {

// From slot hash & mask, one slot on at a time (wrapping), the first slot s
// for which stop(slots[s]) holds; some slot must.
template <class Slot, class Stop>
[[gnu::always_inline]] constexpr std::size_t probeSlots(const Slot* slots, std::size_t mask, std::size_t hash,
                                                        Stop&& stop) {
    std::size_t s = hash & mask;
    while (!stop(slots[s])) s = (s + 1) & mask;
    return s;
}

class OpenIndex {
public:
    static constexpr std::uint32_t NONE = 0xFFFFFFFF;

    // Where an entry is, or where it would go.
    struct Place {
        std::size_t slot = 0;
        std::uint32_t entry = NONE;  // the entry found; NONE when there is none
    };

    // The entries added: they are numbered 0 .. size() - 1 in that order.
    std::size_t size() const { return hashes_.size(); }

    // The entry with this hash for which equal(entry) holds, or NONE.
    template <class Equal>
    [[gnu::always_inline]] std::uint32_t find(std::uint32_t hash, Equal&& equal) const {
        if (slots_.empty()) return NONE;
        return slots_[probe(hash, equal)];
    }

    // The entry as find gives it, and its slot; when there is none, the
    // slot where add may put the next entry. Room for one more entry is made
    // first: allocation failure raises std::bad_alloc and leaves the index
    // as it was.
    template <class Equal>
    [[gnu::always_inline]] Place place(std::uint32_t hash, Equal&& equal) {
        if (2 * (size() + 1) > slots_.size()) grow();
        if (hashes_.size() == hashes_.capacity()) hashes_.reserve(hashes_.empty() ? 32 : 2 * hashes_.size());
        const std::size_t s = probe(hash, equal);
        return Place{s, slots_[s]};
    }

    // Adds the next entry, number size(), with its hash at a place that
    // place gave without an entry, with nothing added since; returns its
    // number.
    std::uint32_t add(const Place& at, std::uint32_t hash) {
        const auto entry = static_cast<std::uint32_t>(hashes_.size());
        hashes_.push_back(hash);  // within the room place made
        slots_[at.slot] = entry;
        return entry;
    }

    // Forgets every entry and frees the slots.
    void release() {
        std::vector<std::uint32_t>().swap(slots_);
        std::vector<std::uint32_t>().swap(hashes_);
    }

private:
    template <class Equal>
    [[gnu::always_inline]] std::size_t probe(std::uint32_t hash, Equal& equal) const {
        return probeSlots(slots_.data(), slots_.size() - 1, hash,
                          [&](std::uint32_t e) { return e == NONE || (hashes_[e] == hash && equal(e)); });
    }

    // The entries' hashes are kept, so the table is rebuilt from them.
    void grow() {
        std::vector<std::uint32_t> slots(slots_.empty() ? 64 : 2 * slots_.size(), NONE);
        for (std::size_t e = 0; e < hashes_.size(); ++e)
            slots[probeSlots(slots.data(), slots.size() - 1, hashes_[e], [](std::uint32_t s) { return s == NONE; })] =
                static_cast<std::uint32_t>(e);
        slots_.swap(slots);
    }

    std::vector<std::uint32_t> slots_;   // NONE when empty, else an entry
    std::vector<std::uint32_t> hashes_;  // of each entry
};

}  // namespace qm
