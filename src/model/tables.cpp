// Constant property and keyword tables and their lookups. Lookup by name goes
// through a hash index built at compile time, preceded by the length bounds
// that every name in the tables satisfies (3..21 characters for properties,
// 3..20 for keywords), which reject most garbage at once.
#include "model/tables.h"

#include "model/name_index.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace qm {
namespace {

struct NameId {
    std::string_view name;
    int id;
};

// Both tables in identifier order, made from the lists in tables.h.
#define QM_NAME_ROW_(prefix, e, text) NameId{text, prefix##e},
#define QM_PROPERTY_ROW_(e, text) QM_NAME_ROW_(PROP_, e, text)
#define QM_VALUE_ROW_(e, text) QM_NAME_ROW_(VAL_, e, text)
constexpr NameId kPropertyTable[] = {QM_PROPERTY_LIST(QM_PROPERTY_ROW_)};
constexpr NameId kValueTable[] = {QM_VALUE_LIST(QM_VALUE_ROW_)};
#undef QM_VALUE_ROW_
#undef QM_PROPERTY_ROW_
#undef QM_NAME_ROW_

constexpr std::size_t kPropertyMinLength = 3, kPropertyMaxLength = PROPERTY_NAME_MAX_LENGTH;
constexpr std::size_t kValueMinLength = 3, kValueMaxLength = 20;

// The lookups refuse names outside these bounds without searching.
template <class Table>
constexpr bool lengthsWithin(const Table& table, std::size_t shortest, std::size_t longest) {
    for (const auto& entry : table) {
        const std::size_t n = std::string_view(entry.name).size();
        if (n < shortest || n > longest) return false;
    }
    return true;
}
static_assert(lengthsWithin(kPropertyTable, kPropertyMinLength, kPropertyMaxLength) &&
                  lengthsWithin(kValueTable, kValueMinLength, kValueMaxLength),
              "every name within the bounds of its lookup");

constexpr NameIndex<std::size(kPropertyTable), 512> kPropertyIndex(kPropertyTable);
constexpr NameIndex<std::size(kValueTable), 1024> kValueIndex(kValueTable);
static_assert(kPropertyIndex.longestProbe <= 2 && kValueIndex.longestProbe <= 2, "every name next to its hash");

template <class Table>
constexpr bool namesDistinct(const Table& table) {
    for (std::size_t i = 0; i < std::size(table); ++i)
        for (std::size_t j = i + 1; j < std::size(table); ++j)
            if (table[i].name == table[j].name) return false;
    return true;
}
static_assert(namesDistinct(kPropertyTable) && namesDistinct(kValueTable), "no name twice in a list");

}  // namespace

PropertyId propertyIdByName(std::string_view name) {
    if (name.size() < kPropertyMinLength || name.size() > kPropertyMaxLength) return PROP_UNKNOWN;
    return PropertyId(kPropertyIndex.findFolded(name));
}

PropertyId propertyIdByName(const char* name) {
    return name ? propertyIdByName(std::string_view(name)) : PropertyId{PROP_UNKNOWN};
}

const char* propertyNameById(PropertyId id) {
    // Identifiers are row numbers.
    return (id >= 1 && id <= PROPERTY_COUNT) ? kPropertyTable[id - 1].name.data() : nullptr;
}

ValueId valueIdByName(std::string_view keyword) {
    if (keyword.size() < kValueMinLength || keyword.size() > kValueMaxLength) return VAL_UNKNOWN;
    return kValueIndex.find(keyword);
}

ValueId valueIdByName(const char* keyword) {
    return keyword ? valueIdByName(std::string_view(keyword)) : VAL_UNKNOWN;
}

}  // namespace qm
