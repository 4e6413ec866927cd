// Reading the host document block: its 14-byte header, the walk over named
// sections or fixed-head entries to the style table, and the exporter's
// private copy of the style records.
//
// Nothing in the block is trusted. Every read (header, section, entry,
// chunk, table head, record) is checked against the block's size first, in
// 64-bit arithmetic that cannot wrap, and every record must hold its fixed
// part and its name inside its own recordLength; a block that breaks any of
// this is malformed and the export fails with FLT_ERR_INPUT.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/host_record.h"
#include "base/record_fields.h"

namespace qm {

// The fields of the document block's first 14 bytes.
struct DocumentHeader {
    std::uint16_t version = 0;        // format version, 900..1600 accepted
    std::uint16_t sectionCount = 0;   // named sections; must be non-zero
    std::uint32_t sectionOffset = 0;  // first named section; at least 14
    std::uint16_t entryCount = 0;     // fixed-head entries; 0 with named sections
    std::uint32_t entryOffset = 0;    // first fixed-head entry
};

// Decodes the header from the block's first 14 bytes (the caller has made
// sure they exist).
DocumentHeader readDocumentHeader(const std::uint8_t* bytes);

// Accepts a header or raises: FLT_ERR_VERSION for a version above 1600,
// whatever the other fields hold; FLT_ERR_INPUT for a version below 900, no
// sections or a section offset inside the header.
void checkDocumentHeader(const DocumentHeader& header);

// The style table: where each record lies, and which records the export
// writes. A record is written unless its name is empty (nameBytes 2 or
// less, or a zero first unit), its kind is neither paragraph (1) nor
// character (2), or it is the first record named [NORMAL] (ASCII letters
// in any case); a record left out still counts for based-on numbers.
struct StyleTable {
    std::size_t firstRecord = 0;          // offset of record 1 in the block
    std::size_t count = 0;                // records in the table
    std::unique_ptr<std::uint32_t[]> offsets;  // each record's offset from firstRecord, in table order
    std::vector<std::uint32_t> exported;  // the indices of the records written, in table order
};

// What is done with a record the export writes while the walk is at it
// (the record is then in the cache): called with context, the record's
// index and its fixed part, whose name lies inside the block.
using ExportedVisit = void (*)(void* context, std::uint32_t index, ConstRecordView record);

// Walks from the header to the style table, indexes its records and picks
// those to write, in one pass over them, calling visit (when given) for
// each of those. An empty table (count 0) means the document has no
// styles: the chunk is 48 bytes or shorter, or styleCount is 0. Raises
// FLT_ERR_INPUT for a named section whose type is not 2, and for any read
// or record that would lie outside the block, and what visit raises. Reads
// the block only.
StyleTable readStyleTable(const std::uint8_t* block, std::size_t size, const DocumentHeader& header,
                          ExportedVisit visit = nullptr, void* context = nullptr);

// Whether the UTF-16 name stored at text, of at most units units and ending
// at its first zero unit, equals an ASCII text or starts with it, ASCII
// letters compared without regard to case and every other unit exactly.
bool storedNameStartsWith(const std::uint8_t* text, std::size_t units, std::string_view ascii);
bool storedNameIs(const std::uint8_t* text, std::size_t units, std::string_view ascii);

// The parts of a fixed part that the based-on reduction compares a child
// with: every style field of the record's field table but the UTF-16 face
// name, which follows the ANSI one. That takes in every field the reduction
// compares, and the two list fields it does not (216 and 219), so that the
// list fields make one range. Adjacent fields make one range, so the table
// gives the font height (10..11), weight and flags (18..22), the ANSI face
// name (28..59), the colours and paragraph fields (142..169) and the list
// fields (212..227), as offsets [first, last).
struct FieldRange {
    std::size_t first, last;
};

namespace compared {
constexpr bool isKept(const RecordField& f) { return f.type != FieldType::wide64; }
constexpr bool keepsEveryCompared() {
    for (const RecordField& f : RECORD_FIELDS)
        if (reductionCompares(f) && !isKept(f)) return false;
    return true;
}
static_assert(keepsEveryCompared(), "the reduction compares only kept fields");
// The ranges in record order; fills out (when given) and returns how many.
constexpr std::size_t collect(FieldRange* out) {
    std::size_t n = 0;
    FieldRange current{0, 0};
    for (const RecordField& f : RECORD_FIELDS) {
        if (!isKept(f)) continue;
        const std::size_t last = f.offset + fieldBytes(f.type);
        if (n > 0 && f.offset <= current.last) {
            if (last > current.last) current.last = last;
        } else {
            if (n > 0 && out) out[n - 1] = current;
            current = {f.offset, last};
            ++n;
        }
    }
    if (n > 0 && out) out[n - 1] = current;
    return n;
}
constexpr auto ranges() {
    std::array<FieldRange, collect(nullptr)> out{};
    collect(out.data());
    return out;
}
}  // namespace compared

constexpr auto kComparedRanges = compared::ranges();

// Where the byte at record offset off lies when the ranges are packed back
// to back (off must lie in one of them).
constexpr std::size_t comparedPlace(std::size_t off) {
    std::size_t at = 0;
    for (const FieldRange& r : kComparedRanges) {
        if (off < r.last) return at + (off - r.first);
        at += r.last - r.first;
    }
    return at;
}

// Those fields of a record, copied out of it once it is reduced and read by
// their record offsets, as RecordView reads them.
class ComparedFields {
public:
    ComparedFields() = default;
    explicit ComparedFields(ConstRecordView record) {
        std::size_t at = 0;
        for (const FieldRange& r : kComparedRanges) {
            std::memcpy(bytes_.data() + at, record.bytes() + r.first, r.last - r.first);
            at += r.last - r.first;
        }
    }
    std::uint8_t u8(std::size_t off) const { return bytes_[place(off)]; }
    std::uint16_t u16(std::size_t off) const { return loadU16(bytes_.data() + place(off)); }
    std::uint32_t u32(std::size_t off) const { return loadU32(bytes_.data() + place(off)); }
    std::int16_t fontHeight() const { return std::int16_t(u16(recoff::fontHeight)); }
    std::int16_t fontWeight() const { return std::int16_t(u16(recoff::fontWeight)); }
    const std::uint8_t* faceName() const { return bytes_.data() + place(recoff::faceName); }
    std::uint32_t textColor() const { return u32(recoff::textColor); }
    std::uint32_t backColor() const { return u32(recoff::backColor); }

private:
    // comparedPlace for every offset below the end of the last range,
    // looked up.
    static constexpr std::size_t kEnd = kComparedRanges.back().last;
    static constexpr std::array<std::uint8_t, kEnd> kPlaces = [] {
        std::array<std::uint8_t, kEnd> places{};
        for (std::size_t off = 0; off < places.size(); ++off) places[off] = std::uint8_t(comparedPlace(off));
        return places;
    }();
    static std::size_t place(std::size_t off) { return kPlaces[off]; }
    std::array<std::uint8_t, comparedPlace(kEnd)> bytes_{};
};

// The style records of the document block as the export works on them,
// numbered from 0 here (the host's based-on numbers count from 1). The
// host's block stays untouched: a record is mapped from its fixed part as
// the host stored it and what its reduction cleared, and what later records
// compare with it is kept, as ComparedFields, for the records that some
// exported record is based on. Names are never changed and are read where
// the host stored them.
class StyleRecords {
public:
    // The records of table in block, which must stay locked and unchanged
    // while the object is used; takes the table's offsets over.
    StyleRecords(const std::uint8_t* block, StyleTable& table);
    StyleRecords(const StyleRecords&) = delete;
    StyleRecords& operator=(const StyleRecords&) = delete;

    std::size_t count() const { return count_; }
    // Record index's fixed part as the host stored it.
    ConstRecordView stored(std::size_t index) const { return ConstRecordView(records_ + offsets_[index]); }
    // The record's name: its nameBytes / 2 UTF-16 units from the end of the
    // fixed part (an odd last byte is no unit); the name ends at the first
    // zero unit among them, or after all of them.
    const std::uint8_t* nameText(std::size_t index) const { return stored(index).bytes() + RECORD_FIXED_BYTES; }
    std::size_t nameUnits(std::size_t index) const { return stored(index).nameBytes() / 2u; }
    bool nameIs(std::size_t index, std::string_view ascii) const {
        return storedNameIs(nameText(index), nameUnits(index), ascii);
    }
    bool nameStartsWith(std::size_t index, std::string_view ascii) const {
        return storedNameStartsWith(nameText(index), nameUnits(index), ascii);
    }
    // Whether some exported record is based on record index.
    bool isParent(std::size_t index) const { return slot(index) != NONE; }
    // A copy of record index's fixed part as the host stored it, to reduce;
    // it stays valid until the next call.
    RecordView working(std::size_t index);
    // Keeps the fields of parent record index after its reduction.
    void keep(std::size_t index, ConstRecordView reduced) {
        Slot& kept = slots_[slot(index)];
        kept.fields = ComparedFields(reduced);
        kept.reduced = true;
    }
    // The kept fields of a parent that has been reduced, or null.
    const ComparedFields* reduced(std::size_t index) const {
        const std::uint32_t at = slot(index);
        return at != NONE && slots_[at].reduced ? &slots_[at].fields : nullptr;
    }
    // The same as nameIs(index, "body"). For the parents it was found once,
    // in table order, so that the question costs no visit to a parent's
    // name wherever in the block it lies.
    bool namedBody(std::size_t index) const {
        const std::uint32_t at = slot(index);
        return at != NONE ? slots_[at].body : nameIs(index, "body");
    }

private:
    static constexpr std::uint32_t NONE = 0xFFFFFFFF;
    std::uint32_t slot(std::size_t index) const { return kept_.empty() ? NONE : kept_[index]; }
    struct Slot {
        ComparedFields fields;  // as reduced, once reduced is set
        bool reduced = false;   // the record has been reduced
        bool body = false;      // the record is named body
    };

    const std::uint8_t* records_;          // record 1 in the host's block
    std::size_t count_;                    // records in the table
    std::unique_ptr<std::uint32_t[]> offsets_;  // each record's offset from records_
    std::vector<std::uint32_t> kept_;      // each record's slot in slots_, or NONE; empty when there are none
    std::vector<Slot> slots_;              // of the records some exported record is based on
    std::array<std::uint8_t, RECORD_FIXED_BYTES> working_{};  // the record being reduced
};

}  // namespace qm
