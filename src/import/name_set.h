// The set of style names already given a record in one import, used to drop
// a selector text that occurs again. Names are compared exactly (case
// sensitive) on their UTF-16 units, the same result as comparing the name
// bytes of the records themselves.
//
// The names live back to back in one growing array and the table holds
// indexes into it, so that adding a name costs no allocation of its own:
// both arrays grow geometrically, and a lookup costs the length of the name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/open_index.h"

namespace qm {

class NameSet {
public:
    // Adds name when it is not in the set yet. Returns true when it was
    // already there (nothing changes then). Allocation failure raises
    // std::bad_alloc and leaves the set as it was.
    bool insert(std::u16string_view name);
    std::size_t size() const { return names_.size(); }

private:
    struct Name {
        std::size_t offset;  // first unit in text_
        std::size_t length;  // units, no zero unit
    };
    std::u16string_view textOf(const Name& n) const { return {text_.data() + n.offset, n.length}; }

    std::vector<char16_t> text_;  // every name, back to back
    std::vector<Name> names_;     // in the order added
    OpenIndex slots_;             // the names by their units
};

}  // namespace qm
