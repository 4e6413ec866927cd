// An exact-match index over a constant table of names, built at compile
// time: the lookup structure behind the property, keyword and colour-name
// tables.
//
// Open addressing (probeSlots) in a power-of-two slot array at most a
// quarter full. A slot holds 0 when empty, else the entry's position plus
// one. The hash looks at the length and at four characters (the first two,
// the middle one and the last), so it costs the same for every key; its
// multipliers were picked so that no name of the three tables is more than
// one slot away from its hash, which the index checks when it is built. A
// lookup compares the one or two candidates it meets in full.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/bytes.h"
#include "base/open_index.h"

namespace qm {

// The hash of a name of two or more characters from its length and the
// characters at 0, 1, the middle and the end.
constexpr std::uint32_t nameHash(std::size_t length, unsigned char first, unsigned char second, unsigned char middle,
                                 unsigned char last) {
    return std::uint32_t(length) * 3693u + first * 1542u + last * 641u + middle * 696u + second;
}
constexpr std::uint32_t nameHash(std::string_view name) {
    const auto at = [name](std::size_t i) { return static_cast<unsigned char>(name[i]); };
    return nameHash(name.size(), at(0), at(1), at(name.size() / 2), at(name.size() - 1));
}

// N names with their identifiers in Slots slots, made from a table (a
// built-in array or std::array) of N entries, each with a name of at least
// two characters convertible to std::string_view and an integer id; names
// are distinct.
template <std::size_t N, std::size_t Slots>
struct NameIndex {
    static_assert((Slots & (Slots - 1)) == 0, "a power of two");
    static_assert(N * 4 <= Slots, "the index stays at most a quarter full");
    static_assert(N < 0xFFFF, "positions fit the slots");
    std::array<std::string_view, N> names{};
    std::array<int, N> ids{};
    std::array<std::uint16_t, Slots> slots{};
    std::size_t longestProbe = 0;  // slots a lookup of a name visits at most

    template <class Table>
    constexpr explicit NameIndex(const Table& table) {
        for (std::size_t i = 0; i < N; ++i) {
            names[i] = table[i].name;
            ids[i] = table[i].id;
            const std::size_t home = nameHash(names[i]) & (Slots - 1);
            const std::size_t s = probeSlots(slots.data(), Slots - 1, home, [](std::uint16_t slot) { return slot == 0; });
            slots[s] = static_cast<std::uint16_t>(i + 1);
            const std::size_t probe = ((s - home) & (Slots - 1)) + 1;
            if (probe > longestProbe) longestProbe = probe;
        }
    }

    // The identifier of key (at least two characters); 0 when it is no name.
    int find(std::string_view key) const {
        return idAt(probeSlots(slots.data(), Slots - 1, nameHash(key), [&](std::uint16_t slot) {
            if (slot == 0) return true;
            const std::string_view name = names[slot - 1u];
            return name.size() == key.size() && sameBytes(name.data(), key.data(), key.size());
        }));
    }

    // The same with the letters A..Z of key taken as lower case (the names
    // are lower case).
    int findFolded(std::string_view key) const {
        const auto at = [key](std::size_t i) { return static_cast<unsigned char>(lower(key[i])); };
        const std::uint32_t hash = nameHash(key.size(), at(0), at(1), at(key.size() / 2), at(key.size() - 1));
        return idAt(probeSlots(slots.data(), Slots - 1, hash, [&](std::uint16_t slot) {
            return slot == 0 || equalsFolded(names[slot - 1u], key);
        }));
    }

private:
    // The identifier of the name in the slot a probe stopped at; 0 for an
    // empty one.
    int idAt(std::size_t s) const { return slots[s] == 0 ? 0 : ids[slots[s] - 1u]; }
    static constexpr char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
    static bool equalsFolded(std::string_view name, std::string_view key) {
        if (name.size() != key.size()) return false;
        for (std::size_t i = 0; i < key.size(); ++i)
            if (lower(key[i]) != name[i]) return false;
        return true;
    }
};

}  // namespace qm
