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
#include <span>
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
    // Appends a record of n bytes made of a part it shares with others and
    // its own name (nameBytes bytes at name): the shared fixed part with
    // the record's own recordLength (n) and nameBytes, the name, and the
    // shared entries. shared numbers the part among those of unpackInto's
    // source. Allocation failure as for add.
    void addShared(std::uint32_t shared, const std::uint8_t* name, std::size_t nameBytes, std::size_t n);
    // The bytes of all records unpacked.
    std::uint64_t bytes() const { return bytes_; }
    // Where the shared parts are: for a number given to addShared, the
    // fixed part (RECORD_FIXED_BYTES bytes) and the entries.
    class SharedParts {
    public:
        virtual const std::uint8_t* sharedFixedPart(std::uint32_t shared) const = 0;
        virtual std::span<const std::uint8_t> sharedEntries(std::uint32_t shared) const = 0;

    protected:
        ~SharedParts() = default;
    };
    // Writes the records back to back at out, which holds bytes() bytes and
    // is zero-filled; shared records take their parts from shared.
    void unpackInto(std::uint8_t* out, const SharedParts* shared = nullptr) const;

private:
    struct Chunk {
        std::unique_ptr<std::uint64_t[]> words;
        std::size_t used;
        std::size_t capacity;
    };
    // Room for words more in the last chunk; returns where they go.
    std::uint64_t* room(std::size_t words) {
        if (chunks_.empty() || chunks_.back().capacity - chunks_.back().used < words) newChunk(words);
        return chunks_.back().words.get() + chunks_.back().used;
    }
    void newChunk(std::size_t words);

    std::vector<Chunk> chunks_;
    std::uint64_t bytes_ = 0;
};

}  // namespace qm
