// CssImporter: the work object behind QM_Import, for one call.
//
// It checks the call's arguments, brings the CSS text into the ANSI code
// page, parses it into a Stylesheet and produces one host style record for
// every distinct selector text, in text order. The records go into a record
// store (record_store.h) and, at the end, into a moveable global-memory
// block of exactly their size, the import output block, whose
// handle goes to the host only at the very end of a successful run. Until
// then the importer owns every buffer and block it made, and its destructor
// releases them on any path.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "import/mapping.h"
#include "import/name_set.h"
#include "import/record_store.h"
#include "import/value_cache.h"
#include "model/custom_properties.h"
#include "model/stylesheet.h"
#include "platform/platform.h"

namespace qm {

class CssImporter {
public:
    CssImporter(std::uintptr_t reserved1, std::uintptr_t reserved2, const char* pszText,
                platform::MemHandle* phStyles, std::uintptr_t reserved5, std::uintptr_t reserved6);
    ~CssImporter();
    CssImporter(const CssImporter&) = delete;
    CssImporter& operator=(const CssImporter&) = delete;

    // Performs the whole import; raises FilterError on failure.
    void run();

private:
    void decodeText();
    // The record of one name: widen, drop a repeated name, add.
    void convertName(std::size_t index);
    // Every ANSI code page turns each byte below 0x80 into the unit of the
    // same value, so names without higher bytes are widened straight into
    // the record.
    static RecordName widenAscii(std::string_view selectorText) {
        return RecordName{selectorText.data(), nullptr, selectorText.size() + 1};
    }
    RecordName widenAnsi(std::string_view selectorText);
    // Whether an earlier name had the same units; if not, the name is
    // noted. The zero unit ends every name, so the names compare equal
    // exactly when their units in front of it do. Distinct selector texts
    // can only give the same name through bytes of 0x80 and more: every
    // ANSI code page turns each byte below 0x80 into a unit of its own.
    // Without such bytes in any name, the set would never find one.
    bool isRepeated(const RecordName& name) {
        return !name.ascii && names_.insert(std::u16string_view(name.wide, name.units - 1));
    }
    void finishBlock();

    const char* pszText_;              // the host's text, never written
    platform::MemHandle* phStyles_;    // receives the block on success
    const char* text_ = nullptr;       // the ANSI text to parse: pszText_ or ansiText_
    std::string ansiText_;             // ANSI copy of text that arrived as UTF-16 or UTF-8

    platform::MemHandle block_ = nullptr;  // output block, owned until handed over

    Stylesheet sheet_;                     // the parsed text
    std::optional<StyleResolver> resolver_;  // its names' resolution, while the records are made
    StyleValues values_;                   // the resolution of the current record's name
    ValueCache valueCache_;                // parses of sheet_'s value texts, over all records
    RecordStore records_;                  // the records made so far

    std::u16string name_;                  // UTF-16 form of the current selector text, when not ASCII
    std::u16string wideScratch_;           // conversion scratch of the mapping
    NameSet names_;                        // names that already have a record
    std::array<std::uint32_t, RecordStore::MOST_PIECES> pieces_;  // the pieces of the current record's name
};

}  // namespace qm
