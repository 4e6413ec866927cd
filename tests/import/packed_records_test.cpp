// The packed record store: what goes in comes out, byte for byte, into a
// zero-filled block, whatever the records' lengths and zeros, records of
// their own and records made of a part alike.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <span>
#include <utility>
#include <vector>

#include "base/host_record.h"
#include "import/packed_records.h"

namespace qm::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Parts numbered by their place: a fixed part and entries each.
struct Parts : PackedRecords::SharedParts {
    std::vector<Bytes> fixed, entries;
    const std::uint8_t* sharedFixedPart(std::uint32_t part) const override { return fixed[part].data(); }
    std::span<const std::uint8_t> sharedEntries(std::uint32_t part) const override { return entries[part]; }
};

// A record to add: its own bytes (at least the fixed part), or a part and
// a name.
struct Record {
    Bytes own;
    std::uint32_t part = 0;
    Bytes name;
    std::uint64_t zeroWordsNamed = 0;  // own: words given as written though zero
};
Record own(Bytes bytes, std::uint64_t zeroWordsNamed = 0) { return Record{std::move(bytes), 0, {}, zeroWordsNamed}; }

// Adds each record and checks the unpacked block against the records back
// to back.
void expectRoundTrip(const std::vector<Record>& records, const Parts& parts = {}) {
    PackedRecords store;
    Bytes expected;
    for (const Record& r : records) {
        if (!r.own.empty()) {
            Bytes head(PackedRecords::HEAD_BYTES, 0);
            std::memcpy(head.data(), r.own.data(), RECORD_FIXED_BYTES);
            // The words that are not zero, and a few that are, as a builder
            // that wrote zeros there would give them.
            std::uint64_t words = r.zeroWordsNamed;
            for (std::size_t w = 0; w < PackedRecords::HEAD_WORDS; ++w)
                for (std::size_t b = 8 * w; b < 8 * w + 8; ++b)
                    if (head[b] != 0) words |= std::uint64_t(1) << w;
            store.add(head.data(), words, r.own.data() + RECORD_FIXED_BYTES, r.own.size() - RECORD_FIXED_BYTES);
            expected.insert(expected.end(), r.own.begin(), r.own.end());
            continue;
        }
        const Bytes& entries = parts.entries[r.part];
        const std::size_t n = RECORD_FIXED_BYTES + r.name.size() + entries.size();
        std::uint8_t* name = store.addWithPart(r.part, r.name.size(), n);
        if (!r.name.empty()) std::memcpy(name, r.name.data(), r.name.size());
        Bytes whole(parts.fixed[r.part]);
        whole.insert(whole.end(), r.name.begin(), r.name.end());
        whole.insert(whole.end(), entries.begin(), entries.end());
        RecordView(whole.data()).setRecordLength(static_cast<std::uint32_t>(n));
        RecordView(whole.data()).setNameBytes(static_cast<std::uint16_t>(r.name.size()));
        expected.insert(expected.end(), whole.begin(), whole.end());
    }
    ASSERT_EQ(store.bytes(), expected.size());
    // One guard byte behind the end: unpacking must not write past it.
    Bytes out(expected.size(), 0);
    out.push_back(0xA5);
    store.unpackInto(out.data(), &parts);
    EXPECT_EQ(out[expected.size()], 0xA5);
    out.resize(expected.size());
    EXPECT_TRUE(out == expected);
}

TEST(PackedRecords, TailsAroundWordEdgesAndZerosAnywhere) {
    std::vector<Record> records;
    for (std::size_t tail : {0u, 1u, 2u, 6u, 7u, 8u, 9u, 15u, 16u, 17u, 300u}) {
        const std::size_t n = RECORD_FIXED_BYTES + tail;
        // Every byte set; only the fixed part's last byte set; only its
        // first; and a fixed part of zeros with a tail of ones.
        records.push_back(own(Bytes(n, 0x11)));
        Bytes last(n, 0);
        last[RECORD_FIXED_BYTES - 1] = 0xFF;
        records.push_back(own(last));
        Bytes first(n, 0);
        first[0] = 0x80;
        records.push_back(own(first));
        Bytes zeros(n, 0);
        for (std::size_t b = RECORD_FIXED_BYTES; b < n; ++b) zeros[b] = 0x01;
        records.push_back(own(zeros));
        // Zero words given as written, the fixed part's partial last one
        // among them.
        records.push_back(own(Bytes(n, 0), std::uint64_t(1) << (PackedRecords::HEAD_WORDS - 1) | 0x5));
    }
    // Last, the shortest record, whose fixed part's last word is partial.
    records.push_back(own(Bytes(RECORD_FIXED_BYTES, 0x22)));
    expectRoundTrip(records);
}

TEST(PackedRecords, PartsBetweenOwnRecordsAndManyChunks) {
    std::mt19937 rng(2024);
    Parts parts;
    for (std::size_t entries : {0u, 20u, 53u}) {
        Bytes fixed(RECORD_FIXED_BYTES, 0);
        for (auto& b : fixed)
            if (rng() % 7 == 0) b = std::uint8_t(rng());
        parts.fixed.push_back(fixed);
        Bytes e(entries);
        for (auto& b : e) b = std::uint8_t(rng());
        parts.entries.push_back(e);
    }
    std::vector<Record> records;
    // Mostly zeros, like a record's fixed part, with a varied tail; every
    // third a record made of a part, with names of odd and even lengths.
    for (int i = 0; i < 5000; ++i) {
        if (i % 3 == 0) {
            Bytes name(2 * (1 + rng() % 12));
            for (auto& b : name) b = std::uint8_t('a' + rng() % 26);
            records.push_back({{}, std::uint32_t(rng() % parts.fixed.size()), name});
            continue;
        }
        Bytes r(RECORD_FIXED_BYTES + 2 + rng() % 300, 0);
        for (std::size_t b = 0; b < r.size(); ++b)
            if (rng() % 5 == 0 || b >= RECORD_FIXED_BYTES) r[b] = std::uint8_t(rng());
        records.push_back(own(r));
    }
    Bytes big(8 * PackedRecords::CHUNK_WORDS * 3 + 5);
    for (auto& b : big) b = std::uint8_t(rng() % 3);  // zeros and non-zeros mixed
    records.insert(records.begin() + 2500, own(big));
    expectRoundTrip(records, parts);
}

}  // namespace
}  // namespace qm::test
