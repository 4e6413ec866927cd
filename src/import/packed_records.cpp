// The packed record store of the import (see packed_records.h).
//
// A record of n bytes, w = n / 8 words rounded up, is kept as the words
//   n; a mask with bit i set when word i of the head (the first
//   min(w, HEAD_WORDS) words) is not zero; those words; the words after
//   the head, all of them
// where the record's last word holds its final bytes and zeros behind. A
// shared record is kept as n with the top bit set; its part's number and,
// in the high half, its nameBytes; the name in words, zeros behind.
#include "import/packed_records.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qm {

namespace {

// Marks the first word of a shared record: a record's length is far below.
constexpr std::uint64_t SHARED = std::uint64_t(1) << 63;

}  // namespace

void PackedRecords::newChunk(std::size_t words) {
    const std::size_t capacity = std::max(CHUNK_WORDS, words);
    chunks_.push_back(Chunk{std::make_unique_for_overwrite<std::uint64_t[]>(capacity), 0, capacity});
}

void PackedRecords::addShared(std::uint32_t shared, const std::uint8_t* name, std::size_t nameBytes, std::size_t n) {
    const std::size_t nameWords = (nameBytes + 7) / 8;
    std::uint64_t* const out = room(2 + nameWords);
    out[0] = n | SHARED;
    out[1] = shared | std::uint64_t(nameBytes) << 32;
    if (nameWords != 0) {
        out[1 + nameWords] = 0;  // the last word's bytes behind the name
        std::memcpy(out + 2, name, nameBytes);
    }
    chunks_.back().used += 2 + nameWords;
    bytes_ += n;
}

void PackedRecords::add(const std::uint8_t* record, std::size_t n) {
    const std::size_t words = (n + 7) / 8;
    const std::size_t head = std::min(words, HEAD_WORDS);
    std::uint64_t* const out = room(2 + words);  // the packed form at its longest
    Chunk& chunk = chunks_.back();
    out[0] = n;
    std::size_t k = 2;
    std::uint64_t mask = 0;
    std::size_t w = 0;
    // Most of a head is zero: four words at a time are looked at together,
    // and only a group with a non-zero word is gone through word by word.
    for (; w + 4 <= head; w += 4) {
        std::uint64_t group[4];
        std::memcpy(group, record + 8 * w, sizeof group);
        if ((group[0] | group[1] | group[2] | group[3]) == 0) continue;
        // Each word is stored in any case and kept only when not zero: no
        // branch, and the group's four bits go into the mask at once.
        const unsigned kept0 = group[0] != 0, kept1 = group[1] != 0, kept2 = group[2] != 0, kept3 = group[3] != 0;
        out[k] = group[0];
        k += kept0;
        out[k] = group[1];
        k += kept1;
        out[k] = group[2];
        k += kept2;
        out[k] = group[3];
        k += kept3;
        mask |= std::uint64_t(kept0 | kept1 << 1 | kept2 << 2 | kept3 << 3) << w;
    }
    for (; w < head; ++w) {
        std::uint64_t word;
        std::memcpy(&word, record + 8 * w, 8);
        out[k] = word;
        const bool kept = word != 0;
        k += kept;
        mask |= std::uint64_t(kept) << w;
    }
    out[1] = mask;
    if (words > head) std::memcpy(out + k, record + 8 * head, 8 * (words - head));
    chunk.used += k + (words - head);
    bytes_ += n;
}

void PackedRecords::unpackInto(std::uint8_t* out, const SharedParts* shared) const {
    for (const Chunk& chunk : chunks_) {
        const std::uint64_t* p = chunk.words.get();
        const std::uint64_t* const end = p + chunk.used;
        while (p < end) {
            if (p[0] & SHARED) {
                const std::size_t n = static_cast<std::size_t>(p[0] & ~SHARED);
                const auto part = static_cast<std::uint32_t>(p[1]);
                const auto nameBytes = static_cast<std::size_t>(p[1] >> 32);
                const std::span<const std::uint8_t> entries = shared->sharedEntries(part);
                std::memcpy(out, shared->sharedFixedPart(part), RECORD_FIXED_BYTES);
                const RecordView rec(out);
                rec.setRecordLength(static_cast<std::uint32_t>(n));
                rec.setNameBytes(static_cast<std::uint16_t>(nameBytes));
                std::memcpy(out + RECORD_FIXED_BYTES, p + 2, nameBytes);
                if (!entries.empty()) std::memcpy(out + RECORD_FIXED_BYTES + nameBytes, entries.data(), entries.size());
                p += 2 + (nameBytes + 7) / 8;
                out += n;
                continue;
            }
            const std::size_t n = static_cast<std::size_t>(p[0]);
            const std::uint64_t mask = p[1];
            p += 2;
            for (std::uint64_t m = mask; m != 0; m &= m - 1) {
                const std::size_t at = 8 * std::size_t(std::countr_zero(m));
                if (at + 8 <= n)
                    std::memcpy(out + at, p, 8);
                else
                    std::memcpy(out + at, p, n - at);  // the record's last bytes
                ++p;
            }
            const std::size_t headBytes = 8 * HEAD_WORDS;
            if (n > headBytes) {
                std::memcpy(out + headBytes, p, n - headBytes);
                p += (n - headBytes + 7) / 8;
            }
            out += n;
        }
    }
}

}  // namespace qm
