// The packed record store of the import (see packed_records.h).
//
// A record of its own, of n bytes, is kept as the words
//   n; a mask with bit i set when word i of its fixed part (HEAD_WORDS
//   words, zeros behind the last byte) is kept; those words; the
//   n - RECORD_FIXED_BYTES bytes behind the fixed part, in words, zeros
//   behind.
// A record with a part is kept as n with the top bit set; the part's
// number and, in the high half, its nameBytes; the name in words, zeros
// behind.
#include "import/packed_records.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qm {

namespace {

// Marks the first word of a record with a part: a record's length is far
// below.
constexpr std::uint64_t WITH_PART = std::uint64_t(1) << 63;

constexpr std::size_t wordsOf(std::size_t bytes) { return (bytes + 7) / 8; }

// Copies n bytes into words at out, the last word's bytes behind them zero.
void copyIntoWords(std::uint64_t* out, const std::uint8_t* in, std::size_t n) {
    if (n == 0) return;
    out[wordsOf(n) - 1] = 0;
    std::memcpy(out, in, n);
}

}  // namespace

void PackedRecords::newChunk(std::size_t words) {
    const std::size_t capacity = std::max(CHUNK_WORDS, words);
    chunks_.push_back(Chunk{std::make_unique_for_overwrite<std::uint64_t[]>(capacity), 0, capacity});
}

std::uint8_t* PackedRecords::addWithPart(std::uint32_t part, std::size_t nameBytes, std::size_t n) {
    const std::size_t nameWords = wordsOf(nameBytes);
    std::uint64_t* const out = room(2 + nameWords);
    out[0] = n | WITH_PART;
    out[1] = part | std::uint64_t(nameBytes) << 32;
    if (nameWords != 0) out[1 + nameWords] = 0;  // the last word's bytes behind the name
    chunks_.back().used += 2 + nameWords;
    bytes_ += n;
    return reinterpret_cast<std::uint8_t*>(out + 2);
}

void PackedRecords::add(const std::uint8_t* fixed, std::uint64_t words, const std::uint8_t* tail,
                        std::size_t tailBytes) {
    const std::size_t tailWords = wordsOf(tailBytes);
    const std::size_t headWords = std::size_t(std::popcount(words));
    std::uint64_t* const out = room(2 + headWords + tailWords);
    const std::size_t n = RECORD_FIXED_BYTES + tailBytes;
    out[0] = n;
    out[1] = words;
    std::uint64_t* at = out + 2;
    for (std::uint64_t w = words; w != 0; w &= w - 1) std::memcpy(at++, fixed + 8 * std::countr_zero(w), 8);
    copyIntoWords(at, tail, tailBytes);
    chunks_.back().used += 2 + headWords + tailWords;
    bytes_ += n;
}

void PackedRecords::unpackInto(std::uint8_t* out, const SharedParts* parts) const {
    for (const Chunk& chunk : chunks_) {
        const std::uint64_t* p = chunk.words.get();
        const std::uint64_t* const end = p + chunk.used;
        while (p < end) {
            if (p[0] & WITH_PART) {
                const std::size_t n = static_cast<std::size_t>(p[0] & ~WITH_PART);
                const auto part = static_cast<std::uint32_t>(p[1]);
                const auto nameBytes = static_cast<std::size_t>(p[1] >> 32);
                const std::span<const std::uint8_t> entries = parts->sharedEntries(part);
                std::memcpy(out, parts->sharedFixedPart(part), RECORD_FIXED_BYTES);
                const RecordView rec(out);
                rec.setRecordLength(static_cast<std::uint32_t>(n));
                rec.setNameBytes(static_cast<std::uint16_t>(nameBytes));
                std::memcpy(out + RECORD_FIXED_BYTES, p + 2, nameBytes);
                if (!entries.empty()) std::memcpy(out + RECORD_FIXED_BYTES + nameBytes, entries.data(), entries.size());
                p += 2 + wordsOf(nameBytes);
                out += n;
                continue;
            }
            const std::size_t n = static_cast<std::size_t>(p[0]);
            const std::uint64_t mask = p[1];
            p += 2;
            for (std::uint64_t m = mask; m != 0; m &= m - 1) {
                const std::size_t at = 8 * std::size_t(std::countr_zero(m));
                if (at + 8 <= RECORD_FIXED_BYTES)
                    std::memcpy(out + at, p, 8);
                else
                    std::memcpy(out + at, p, RECORD_FIXED_BYTES - at);  // the fixed part's last bytes
                ++p;
            }
            const std::size_t tailBytes = n - RECORD_FIXED_BYTES;
            std::memcpy(out + RECORD_FIXED_BYTES, p, tailBytes);
            p += wordsOf(tailBytes);
            out += n;
        }
    }
}

}  // namespace qm
