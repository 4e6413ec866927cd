// RecordStore: the records of one import, from their names and what the
// mapping writes to the bytes of the output block.
//
// Each record is built in buffers of its own (its fixed part, and its name
// with the entries the mapping appends), then kept packed
// (packed_records.h) until the output block is written. Records whose
// names have the same pieces of declarations get the same fixed part and
// entries, so the store remembers mapped records by their pieces
// (record_memo.h) and decides for each record whether to map it or to copy
// an earlier one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "base/host_record.h"
#include "import/packed_records.h"
#include "import/record_builder.h"
#include "import/record_memo.h"

namespace qm {

// A record's name in UTF-16, zero unit included: bytes below 0x80, each
// widening to the unit of the same value, or the units themselves.
struct RecordName {
    const char* ascii = nullptr;     // the bytes, zero byte included; null for wide
    const char16_t* wide = nullptr;  // the units, when ascii is null
    std::size_t units = 0;           // zero unit included
};

// What a record is mapped from: the numbers of the pieces of its name's
// declarations, rule after rule (Stylesheet::piecesOf). No pieces means no
// declarations, and nothing to map. Pieces that are not known (too many to
// list) make a record that is mapped and not remembered.
struct RecordPieces {
    std::span<const std::uint32_t> numbers;
    bool known = true;
};

class RecordStore : private RecordBuilder, private PackedRecords::SharedParts {
public:
    // The most pieces a record is remembered by; longer lists are not known.
    static constexpr std::size_t MOST_PIECES = RecordMemo::MOST_PIECES;

    // Allocation failure raises std::bad_alloc.
    RecordStore();

    // Adds the record of name, made from pieces: map(RecordBuilder&) sets
    // the fields of its fixed part and appends its entries, unless the
    // record has no declarations or an earlier record with the same pieces
    // gives them. A new record has its name and no colours. Raises 3 when
    // the output block could not hold the records; allocation failure
    // raises std::bad_alloc.
    //
    // Only a mapped record has its fixed part built: one without
    // declarations, or one the memo gives, goes into the packed store as
    // its name and the part it is made of.
    template <class Map>
    void add(const RecordName& name, const RecordPieces& pieces, Map&& map) {
        ++count_;
        if (pieces.known && pieces.numbers.empty()) return addWithPart(name, EMPTY_PART, 0);
        probe_ = pieces.known ? memo_.find(pieces.numbers) : RecordMemo::Probe{};
        if (memo_.kept(probe_)) return addWithPart(name, memo_.shared(probe_), memo_.entries(probe_).size());
        start(name);
        map(static_cast<RecordBuilder&>(*this));
        remember(pieces);
        finish();
    }

    // The records added.
    std::uint32_t count() const { return count_; }
    // Their bytes, back to back.
    std::uint64_t bytes() const { return packed_.bytes(); }
    // Writes the records back to back at out, which holds bytes() bytes and
    // is zero-filled.
    void writeTo(std::uint8_t* out) const { packed_.unpackInto(out, this); }
    // Frees the memo; writeTo may not be called after.
    void releaseMemo() { memo_.release(); }

private:
    // The part of a record without declarations: the fixed part start
    // gives, no entries.
    static constexpr std::uint32_t EMPTY_PART = 0xFFFFFFFF;

    void addWithPart(const RecordName& name, std::uint32_t part, std::size_t entryBytes);
    void start(const RecordName& name);
    void remember(const RecordPieces& pieces);
    void finish();
    void requireBlockRoom(std::uint64_t bytes) const;
    void grow(std::size_t n);

    // RecordBuilder, for the mapping.
    TrackedRecordView fixedPart() override { return TrackedRecordView(fixed_.data(), WordWriteNotes(&written_)); }
    std::uint8_t* appendSpace(std::size_t n) override;

    // PackedRecords::SharedParts: the memo's kept records, and EMPTY_PART.
    const std::uint8_t* sharedFixedPart(std::uint32_t part) const override {
        return part == EMPTY_PART ? emptyFixed_.data() : memo_.sharedFixedPart(part);
    }
    std::span<const std::uint8_t> sharedEntries(std::uint32_t part) const override {
        return part == EMPTY_PART ? std::span<const std::uint8_t>() : memo_.sharedEntries(part);
    }

    using Head = std::array<std::uint8_t, PackedRecords::HEAD_BYTES>;

    std::uint32_t count_ = 0;                 // records added
    // The fixed part of the record being built, zero between records: the
    // words a record wrote (written_) are kept when it is packed and then
    // cleared. Zeros behind it up to the packed store's whole words.
    alignas(8) Head fixed_{};
    std::uint64_t written_ = 0;
    Head emptyFixed_{};                       // EMPTY_PART's fixed part, but for recordLength and nameBytes
    std::unique_ptr<std::uint8_t[]> tail_;    // the name and entries of the record being built
    std::size_t capacity_ = 0;                // bytes allocated for them
    std::size_t bytes_ = 0;                   // bytes appended
    std::size_t entriesFrom_ = 0;             // where the entries start
    RecordMemo::Probe probe_;                 // its pieces in the memo
    PackedRecords packed_;                    // the records made so far
    RecordMemo memo_;                         // mapped records by the pieces they came from
};

}  // namespace qm
