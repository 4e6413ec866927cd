// The set of style names (see name_set.h).
#include "import/name_set.h"

#include <new>

#include "base/bytes.h"

namespace qm {

bool NameSet::insert(std::u16string_view name) {
    const std::uint32_t hash = hashBytes(reinterpret_cast<const char*>(name.data()), 2 * name.size());
    // The index grows before anything else changes, and the name is listed
    // only after its text is stored, so a failure leaves the set's contents
    // as they were (at worst with unused text at the end of text_).
    const OpenIndex::Place at = slots_.place(hash, [&](std::uint32_t i) { return textOf(names_[i]) == name; });
    if (at.entry != OpenIndex::NONE) return true;
    // Every record is at least 276 bytes, so the count of names can never
    // reach what the index's 32-bit entries can number.
    if (names_.size() >= OpenIndex::NONE) throw std::bad_alloc();
    const std::size_t offset = text_.size();
    text_.insert(text_.end(), name.begin(), name.end());
    names_.push_back(Name{offset, name.size()});
    slots_.add(at, hash);
    return false;
}

}  // namespace qm
