// CssImporter: the work object behind QM_Import, for one call.
//
// It checks the call's arguments, brings the CSS text into the ANSI code
// page, parses it into a Stylesheet and produces one host style record for
// every distinct selector text, in text order. Records are assembled one
// at a time, kept packed, and unpacked at the end into a moveable
// global-memory block of exactly their size, the import output block, whose
// handle goes to the host only at the very end of a successful run. Until
// then the importer owns every buffer and block it made, and its destructor
// releases them on any path.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/host_record.h"
#include "import/mapping.h"
#include "import/name_set.h"
#include "import/packed_records.h"
#include "import/record_memo.h"
#include "model/custom_properties.h"
#include "model/stylesheet.h"
#include "platform/platform.h"

namespace qm {

class CssImporter : private RecordBuilder {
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
    void convertName(std::size_t index);
    void beginRecord(const char* narrow);
    std::uint8_t* appendSpace(std::size_t n);
    void requireBlockRoom(std::uint64_t bytes) const;
    void growRecord(std::size_t n);
    void keepRecord();
    void finishBlock();

    // RecordBuilder, for the mapping.
    RecordView fixedPart() override { return fixed_.view(); }
    void appendBytes(const std::uint8_t* data, std::size_t n) override;

    const char* pszText_;              // the host's text, never written
    platform::MemHandle* phStyles_;    // receives the block on success
    const char* text_ = nullptr;       // the ANSI text to parse: pszText_ or ansiText_
    std::string ansiText_;             // ANSI copy of text that arrived as UTF-16 or UTF-8

    platform::MemHandle block_ = nullptr;  // output block, owned until handed over
    std::uint32_t recordCount_ = 0;        // header field: records produced

    Stylesheet sheet_;                     // the parsed text
    std::optional<StyleResolver> resolver_;  // its names' resolution, while the records are made
    StyleValues values_;                   // the resolution of the current record's name
    ValueCache valueCache_;                // parses of sheet_'s value texts, over all records
    RecordFixedPart fixed_;                // fixed part of the record being built

    PackedRecords packed_;                 // the records made so far
    std::unique_ptr<std::uint8_t[]> record_;  // the record being built, from its start
    std::size_t recordCapacity_ = 0;       // bytes allocated for it
    std::size_t recordBytes_ = 0;          // bytes appended for the current record

    std::u16string name_;                  // UTF-16 form of the current selector text, zero unit included
    std::size_t nameUnits_ = 0;            // units of name_ in use, zero unit included
    std::u16string wideScratch_;           // conversion scratch of the mapping
    NameSet names_;                        // names that already have a record
    RecordMemo memo_;                      // mapped records by the pieces they came from
    std::array<std::uint32_t, RecordMemo::MOST_PIECES> pieces_;  // the pieces of the current record's name
};

}  // namespace qm
