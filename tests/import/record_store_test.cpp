// The record store: a record copied from an earlier one with the same
// pieces is byte for byte the record its own mapping would make, and the
// mapping runs only where nothing can be copied.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/host_record.h"
#include "import/record_store.h"

namespace qm::test {
namespace {

struct Add {
    std::u16string name;  // ASCII names go in as bytes, the others as units
    std::vector<std::uint32_t> pieces;
    bool known = true;
};

using Bytes = std::vector<std::uint8_t>;

void add(RecordStore& store, const Add& a, int& calls) {
    bool ascii = true;
    for (char16_t u : a.name) ascii = ascii && u < 0x80;
    const std::string bytes(a.name.begin(), a.name.end());
    const RecordName name = ascii ? RecordName{bytes.c_str(), nullptr, bytes.size() + 1}
                                  : RecordName{nullptr, a.name.c_str(), a.name.size() + 1};
    // What the pieces say, and nothing else: a field and one entry each.
    store.add(name, RecordPieces{a.pieces, a.known}, [&](RecordBuilder& out) {
        ++calls;
        out.fixedPart().setFontWeight(static_cast<std::int16_t>(100 * a.pieces.size()));
        // Fields at the two ends of the fixed part for some records only,
        // so that one left behind by the record before would show.
        if (a.name.size() % 2 == 1) {
            out.fixedPart().setStyleKind(STYLE_PARAGRAPH);
            out.fixedPart().addParaMask(PARA_FLAGS);
        }
        for (std::uint32_t piece : a.pieces) {
            std::uint8_t entry[12] = {};
            storeU32(entry, sizeof entry);
            storeU32(entry + 4, piece);
            out.appendBytes(entry, sizeof entry);
        }
    });
}

std::vector<Bytes> recordsOf(const RecordStore& store) {
    Bytes block(static_cast<std::size_t>(store.bytes()), 0);
    store.writeTo(block.data());
    std::vector<Bytes> records;
    for (std::size_t at = 0; at < block.size();) {
        const std::size_t n = RecordView(block.data() + at).recordLength();
        if (n == 0 || n > block.size() - at) {
            ADD_FAILURE() << "bad recordLength at " << at;
            break;
        }
        records.emplace_back(block.begin() + at, block.begin() + at + n);
        at += n;
    }
    return records;
}

TEST(RecordStore, CopiedRecordsAreWhatTheirOwnMappingGives) {
    const std::vector<Add> adds = {
        {u"a", {1, 2}},                 // noted
        {u"bb", {1, 2}},                // kept
        {u"a-much-longer-name", {1, 2}},  // copied, with its own name
        {u"d\u00e9", {1, 2}},           // copied, a name of units
        {u"e", {}},                     // no declarations: nothing to map
        {u"f", {}, false},              // pieces not known: always mapped
        {u"g", {}, false},
        {u"j", {}, false},
        {u"kk", {}, false},             // mapped after one that set more
        {u"h", {2, 1}},                 // other pieces: the order counts
        {u"i", {1}},
    };
    RecordStore all;
    int calls = 0;
    for (const Add& a : adds) add(all, a, calls);
    EXPECT_EQ(calls, 8);  // a, bb, f, g, j, kk, h, i
    EXPECT_EQ(all.count(), adds.size());

    const std::vector<Bytes> records = recordsOf(all);
    ASSERT_EQ(records.size(), adds.size());
    for (std::size_t i = 0; i < adds.size(); ++i) {
        RecordStore alone;
        int aloneCalls = 0;
        add(alone, adds[i], aloneCalls);
        std::vector<Bytes> own = recordsOf(alone);
        ASSERT_EQ(own.size(), 1u);
        EXPECT_EQ(records[i], own[0]) << "record " << i;
        EXPECT_EQ(RecordView(own[0].data()).nameBytes(), 2 * (adds[i].name.size() + 1)) << "record " << i;
    }
}

// Every write through the builder's view is noted in the words it reaches,
// so that the store packs and clears all that a mapping wrote.
TEST(RecordStore, TrackedViewNotesEveryWordItWrites) {
    using Write = void (*)(const TrackedRecordView&);
    const Write writes[] = {
        [](const TrackedRecordView& r) { r.setRecordLength(0x01020304); },
        [](const TrackedRecordView& r) { r.setStyleKind(0xFFFF); },
        [](const TrackedRecordView& r) { r.setFontHeight(-1); },
        [](const TrackedRecordView& r) { r.setItalic(1); },
        [](const TrackedRecordView& r) { std::memset(r.faceNameBytes(), 0x41, FACE_NAME_BYTES); },
        [](const TrackedRecordView& r) { std::memset(r.faceNameWideBytes(), 0x41, 2 * FACE_NAME_WIDE_UNITS); },
        [](const TrackedRecordView& r) { r.setTextColor(0xFFFFFFFF); },
        [](const TrackedRecordView& r) { r.setBackColor(0xFFFFFFFF); },
        [](const TrackedRecordView& r) { r.setFrameDistance(0xFFFF); },
        [](const TrackedRecordView& r) { r.setListField217(0xFFFF); },  // odd offsets
        [](const TrackedRecordView& r) { r.setListField223(0xFFFF); },
        [](const TrackedRecordView& r) { r.setBulletChar(0xFF); },
        [](const TrackedRecordView& r) { r.addCharMask(0xFFFFFFFF); },
        [](const TrackedRecordView& r) { r.addParaMask(0xFFFFFFFF); },  // the last word, partial
    };
    for (std::size_t i = 0; i < std::size(writes); ++i) {
        std::array<std::uint8_t, RECORD_FIXED_BYTES> bytes{};
        std::uint64_t words = 0;
        writes[i](TrackedRecordView(bytes.data(), WordWriteNotes(&words)));
        bool wrote = false;
        for (std::size_t b = 0; b < bytes.size(); ++b) {
            if (bytes[b] == 0) continue;
            wrote = true;
            EXPECT_NE(words >> (b / 8) & 1, 0u) << "write " << i << ", byte " << b;
        }
        EXPECT_TRUE(wrote) << "write " << i;
    }
}

}  // namespace
}  // namespace qm::test
