// The records of an import, kept packed until they go into the output block.
//
// The output block is zero-filled when it is allocated, and a record's
// fixed part is mostly zeros (it has many fields and few are set), so they
// need no keeping. A record is kept as its length, a mask of the eight-byte
// words of its head (the words that hold its fixed part) that are not zero,
// those words, and the rest of the record as it is: about half the record's
// size, and unpacking writes only the head's non-zero words into the block.
// The store grows in chunks and never moves what it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/host_record.h"

namespace qm {

class PackedRecords {
public:
    // Chunks hold at least this many words (a record that needs more gets a
    // chunk of its own size).
    static constexpr std::size_t CHUNK_WORDS = 8000;
    // The words of a record's head: those that hold its fixed part.
    static constexpr std::size_t HEAD_WORDS = (RECORD_FIXED_BYTES + 7) / 8;
    static_assert(HEAD_WORDS <= 64, "one mask word covers the head");

    // Appends the n bytes at record (n >= 1) as the next record; the bytes
    // from record + n up to the next multiple of eight must be readable and
    // zero. Allocation failure raises std::bad_alloc and keeps what was
    // there.
    void add(const std::uint8_t* record, std::size_t n);
    // The bytes of all records unpacked.
    std::uint64_t bytes() const { return bytes_; }
    // Writes the records back to back at out, which holds bytes() bytes and
    // is zero-filled.
    void unpackInto(std::uint8_t* out) const;

private:
    struct Chunk {
        std::unique_ptr<std::uint64_t[]> words;
        std::size_t used;
        std::size_t capacity;
    };
    std::vector<Chunk> chunks_;
    std::uint64_t bytes_ = 0;
};

}  // namespace qm
