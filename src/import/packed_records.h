// The records of an import, kept packed until they go into the output block.
//
// The output block is zero-filled when it is allocated, and a record's
// fixed part is mostly zeros (it has many fields and few are set), so they
// need no keeping. A record mapped on its own is kept as its length, a mask
// of the eight-byte words of its fixed part that its builder wrote, those
// words, and its name and entries as they are: about half the record's
// size, and unpacking writes only those words of the fixed part into the
// block. A
// record made of a part it shares with others (a fixed part and entries
// kept elsewhere, numbered by whoever keeps them) is kept as its length,
// the part's number and its own name. The store grows in chunks and never
// moves what it holds.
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
    // The words that hold a fixed part, and their bytes.
    static constexpr std::size_t HEAD_WORDS = (RECORD_FIXED_BYTES + 7) / 8;
    static constexpr std::size_t HEAD_BYTES = 8 * HEAD_WORDS;
    static_assert(HEAD_WORDS <= 64, "one mask word covers the head");

    // Appends a record of RECORD_FIXED_BYTES + tailBytes bytes: the fixed
    // part at fixed (HEAD_BYTES readable, zero from RECORD_FIXED_BYTES on),
    // of which only the words in the mask words (bit i for word i) may be
    // other than zero, then the tailBytes bytes at tail (its name and
    // entries). Allocation failure raises std::bad_alloc and keeps what was
    // there.
    void add(const std::uint8_t* fixed, std::uint64_t words, const std::uint8_t* tail, std::size_t tailBytes);
    // Appends a record of n bytes made of a part and its own name: the
    // part's fixed part with the record's own recordLength (n) and
    // nameBytes, the name, and the part's entries. Returns where the
    // nameBytes bytes of the name go. Allocation failure as for add.
    std::uint8_t* addWithPart(std::uint32_t part, std::size_t nameBytes, std::size_t n);
    // The bytes of all records unpacked.
    std::uint64_t bytes() const { return bytes_; }
    // Where the parts are: for a number given to addWithPart, the fixed
    // part (RECORD_FIXED_BYTES bytes) and the entries.
    class SharedParts {
    public:
        virtual const std::uint8_t* sharedFixedPart(std::uint32_t part) const = 0;
        virtual std::span<const std::uint8_t> sharedEntries(std::uint32_t part) const = 0;

    protected:
        ~SharedParts() = default;
    };
    // Writes the records back to back at out, which holds bytes() bytes and
    // is zero-filled; records with a part take it from parts.
    void unpackInto(std::uint8_t* out, const SharedParts* parts = nullptr) const;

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
