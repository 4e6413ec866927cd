// Open-addressing hash set of UTF-16 style names (see name_set.h).
#include "import/name_set.h"

#include <functional>
#include <limits>
#include <new>

namespace qm {

void NameSet::rehash(std::size_t slotCount) {
    std::vector<std::uint32_t> slots(slotCount, 0);
    const std::size_t mask = slotCount - 1;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        std::size_t s = names_[i].hash & mask;
        while (slots[s] != 0) s = (s + 1) & mask;
        slots[s] = static_cast<std::uint32_t>(i + 1);
    }
    slots_.swap(slots);
}

bool NameSet::insert(std::u16string_view name) {
    const std::size_t hash = std::hash<std::u16string_view>{}(name);
    if (!slots_.empty()) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t s = hash & mask; slots_[s] != 0; s = (s + 1) & mask) {
            const Name& n = names_[slots_[s] - 1];
            if (n.hash == hash && textOf(n) == name) return true;
        }
    }
    // Every record is at least 276 bytes, so the count of names can never
    // reach what the 32-bit slot entries can index.
    if (names_.size() >= std::numeric_limits<std::uint32_t>::max() - 1) throw std::bad_alloc();

    // Keep the table at most half full so that probe runs stay short. The
    // table is rebuilt before anything else changes, and the name is listed
    // only after its text is stored, so a failure leaves the set's contents
    // as they were (at worst with unused text at the end of text_).
    if (2 * (names_.size() + 1) > slots_.size()) rehash(slots_.empty() ? 64 : 2 * slots_.size());
    const std::size_t offset = text_.size();
    text_.insert(text_.end(), name.begin(), name.end());
    names_.push_back(Name{offset, name.size(), hash});
    const std::size_t mask = slots_.size() - 1;
    std::size_t s = hash & mask;
    while (slots_[s] != 0) s = (s + 1) & mask;
    slots_[s] = static_cast<std::uint32_t>(names_.size());
    return false;
}

}  // namespace qm
