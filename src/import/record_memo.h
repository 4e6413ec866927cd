// The mapped parts of records made before, by the pieces of declarations
// they were mapped from.
//
// A record's fixed part and entries follow from its name's declarations
// alone: the mapping reads the resolved values and the ordered declarations
// and nothing of the name. Both are fixed by the pieces of the rules that
// hold the name, taken rule after rule, so two names with the same
// sequence of pieces get the same fixed part (but for recordLength and
// nameBytes) and the same entries. Style sheets give the same block to
// many selectors (a selector list, or the same block written again), so
// the memo lets a record copy what an earlier one was mapped to.
//
// It stays small whatever the text: keys of more than MOST_PIECES pieces,
// records with more than MOST_ENTRY_BYTES of entries, and records beyond
// MOST_RECORDS are not remembered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/host_record.h"

namespace qm {

class RecordMemo {
public:
    static constexpr std::size_t MOST_PIECES = 64;
    static constexpr std::size_t MOST_ENTRY_BYTES = 1024;
    static constexpr std::size_t MOST_RECORDS = 4096;
    static constexpr std::uint32_t NONE = 0xFFFFFFFF;

    // Where the record of a key is, or where it would go.
    struct Probe {
        std::uint32_t slot = NONE;    // its slot; NONE when the memo takes no more
        std::uint32_t record = NONE;  // the remembered record; NONE when there is none
    };

    // Looks the key (a sequence of piece numbers) up.
    Probe find(std::span<const std::uint32_t> key);
    // The fixed part of a remembered record (RECORD_FIXED_BYTES bytes) and
    // its entries.
    const std::uint8_t* fixedPart(std::uint32_t record) const { return bytes_.data() + records_[record].bytes; }
    std::span<const std::uint8_t> entries(std::uint32_t record) const {
        return {bytes_.data() + records_[record].bytes + RECORD_FIXED_BYTES, records_[record].entryBytes};
    }
    // Remembers the record of key, which find gave probe for (with no
    // record), unless a bound keeps it out. Allocation failure raises
    // std::bad_alloc and leaves the memo able to answer as before.
    void remember(const Probe& probe, std::span<const std::uint32_t> key, const std::uint8_t* fixed,
                  const std::uint8_t* entries, std::size_t entryBytes);
    // Frees everything.
    void release();

private:
    void grow();
    struct Record {
        std::uint32_t hash;
        std::uint32_t key;         // first piece number in keys_
        std::uint32_t keyLength;
        std::uint32_t bytes;       // fixed part, then entries, in bytes_
        std::uint32_t entryBytes;
    };
    static std::uint32_t hashOf(std::span<const std::uint32_t> key);

    std::vector<std::uint32_t> slots_;  // NONE when empty, else an index into records_; at most half full
    std::vector<Record> records_;
    std::vector<std::uint32_t> keys_;   // the keys, back to back
    std::vector<std::uint8_t> bytes_;   // the records' fixed parts and entries, back to back
};

}  // namespace qm
