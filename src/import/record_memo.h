// The mapped parts of records made before, by the pieces of declarations
// they were mapped from.
//
// A record's fixed part and entries follow from its name's declarations
// alone: the mapping reads the resolved values and nothing of the name. Both are fixed by the pieces of the rules that
// hold the name, taken rule after rule, so two names with the same
// sequence of pieces get the same fixed part (but for recordLength and
// nameBytes) and the same entries. Style sheets give the same block to
// many selectors (a selector list, or the same block written again), so
// the memo lets a record copy what an earlier one was mapped to; the
// packed store keeps such a record as its name and a reference here. The
// record store (record_store.h) is the memo's one user: it alone looks keys
// up, notes and keeps them.
//
// A key met the first time is only noted; the record of a key met again is
// kept, and copied from the third time on. So a sheet whose blocks all
// differ costs a look-up and a few words per record, never a copy.
//
// It stays small whatever the text: keys of more than MOST_PIECES pieces,
// records with more than MOST_ENTRY_BYTES of entries, and keys beyond
// MOST_KEYS are not remembered. A kept record stands for at least two in
// the output, so the memo never holds more than half the records' bytes,
// and the packed store holds no more than a name for the records from the
// third on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/host_record.h"
#include "base/open_index.h"

namespace qm {

class RecordMemo {
public:
    static constexpr std::size_t MOST_PIECES = 8;
    static constexpr std::size_t MOST_ENTRY_BYTES = 1024;
    static constexpr std::size_t MOST_KEYS = 4096;

    // The parts of kept records, for the packed store (SharedParts).
    const std::uint8_t* sharedFixedPart(std::uint32_t shared) const {
        return at(keys_[shared].bytes);
    }
    std::span<const std::uint8_t> sharedEntries(std::uint32_t shared) const {
        const Key& k = keys_[shared];
        return {at(k.bytes) + RECORD_FIXED_BYTES, k.entryBytes};
    }
    // Frees everything.
    void release();

private:
    friend class RecordStore;
    static constexpr std::uint32_t NONE = 0xFFFFFFFF;

    // Where a key is, or where it would go.
    struct Probe {
        OpenIndex::Place place;     // place.entry is the key's entry, NONE when the key is new
        std::uint32_t hash = 0;     // the key's
        bool open = false;          // the memo takes one more key at place
        std::uint32_t key() const { return place.entry; }
    };

    // Looks the key (a sequence of piece numbers) up.
    Probe find(std::span<const std::uint32_t> key);
    // Whether the record of the key found is kept.
    bool kept(const Probe& probe) const { return probe.key() != NONE && keys_[probe.key()].bytes != NONE; }
    // The entries of a kept record.
    std::span<const std::uint8_t> entries(const Probe& probe) const {
        const Key& k = keys_[probe.key()];
        return {at(k.bytes) + RECORD_FIXED_BYTES, k.entryBytes};
    }
    // The number of the kept record of the key found, for the packed
    // store, which takes its parts from here (SharedParts).
    std::uint32_t shared(const Probe& probe) const { return probe.key(); }
    // Notes a key that find did not find, unless the memo takes no more.
    // Allocation failure raises std::bad_alloc and leaves the memo as it
    // was.
    void note(const Probe& probe, std::span<const std::uint32_t> key);
    // Keeps the record of a key found but not kept, unless its entries are
    // too long. Allocation failure as for note.
    void keep(const Probe& probe, const std::uint8_t* fixed, const std::uint8_t* entries, std::size_t entryBytes);

    struct Key {
        std::uint32_t pieces;      // first piece number in pieces_
        std::uint32_t length;      // pieces
        std::uint32_t bytes;       // place of the fixed part, then entries, in blocks_; NONE until kept
        std::uint32_t entryBytes;
    };
    static std::uint32_t hashOf(std::span<const std::uint32_t> key);

    OpenIndex slots_;                    // the keys by their pieces
    std::vector<Key> keys_;
    std::vector<std::uint32_t> pieces_;  // the keys' pieces, back to back
    // The kept records' fixed parts and entries, back to back in blocks of
    // BLOCK_BYTES, each record within one block; a record's place is its
    // block's number times BLOCK_BYTES plus where it starts there. Blocks
    // are added, never grown, so nothing kept is copied again.
    static constexpr std::size_t BLOCK_BYTES = 256 * 1024;
    static_assert(RECORD_FIXED_BYTES + MOST_ENTRY_BYTES <= BLOCK_BYTES);
    const std::uint8_t* at(std::uint32_t place) const {
        return blocks_[place / BLOCK_BYTES].get() + place % BLOCK_BYTES;
    }
    std::vector<std::unique_ptr<std::uint8_t[]>> blocks_;
    std::size_t blockUsed_ = BLOCK_BYTES;  // of the last block; no block is a full one
};

}  // namespace qm
