// The walk over the host document block to its style table, and the
// private copies of the style records.
#include "export/document.h"

#include <cstring>
#include <utility>

#include "export/bounds.h"
#include "base/result.h"

namespace qm {

namespace eb = exportbounds;

namespace {

// How far ahead of each record the walk asks for the style table, how much
// of it, and the step.
constexpr std::size_t FETCH_AHEAD_BYTES = 2048;
constexpr std::size_t FETCH_SPAN_BYTES = 320;
constexpr std::size_t CACHE_LINE_BYTES = 64;

// Asks for the cache line holding p ahead of its use: a hint that never
// faults, and nothing with a compiler that offers no way to give it.
inline void prefetch(const std::uint8_t* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#else
    (void)p;
#endif
}

// Asks for the lines of a span from p, one for each index, each asked for
// as its own instruction.
template <std::size_t... Line>
inline void prefetchSpan(const std::uint8_t* p, std::index_sequence<Line...>) {
    (prefetch(p + Line * CACHE_LINE_BYTES), ...);
}

// Raises FLT_ERR_INPUT unless the bytes [pos, pos + bytes) lie inside a
// block of size bytes. Positions are 64-bit so that adding lengths read
// from the block can never wrap.
void requireInside(std::uint64_t pos, std::uint64_t bytes, std::size_t size) {
    const std::uint64_t limit = size;
    if (pos > limit || bytes > limit - pos) raise(FLT_ERR_INPUT);
}

}  // namespace

DocumentHeader readDocumentHeader(const std::uint8_t* bytes) {
    DocumentHeader h;
    h.version = loadU16(bytes + eb::HEADER_VERSION_OFFSET);
    h.sectionCount = loadU16(bytes + eb::HEADER_SECTION_COUNT_OFFSET);
    h.sectionOffset = loadU32(bytes + eb::HEADER_SECTION_OFFSET_OFFSET);
    h.entryCount = loadU16(bytes + eb::HEADER_ENTRY_COUNT_OFFSET);
    h.entryOffset = loadU32(bytes + eb::HEADER_ENTRY_OFFSET_OFFSET);
    return h;
}

void checkDocumentHeader(const DocumentHeader& header) {
    const std::int32_t version = header.version;
    if (version > eb::DOCUMENT_MAX_VERSION) raise(FLT_ERR_VERSION);
    if (version < eb::DOCUMENT_MIN_VERSION || header.sectionCount == 0 ||
        header.sectionOffset < eb::DOCUMENT_HEADER_BYTES)
        raise(FLT_ERR_INPUT);
}

StyleTable readStyleTable(const std::uint8_t* block, std::size_t size, const DocumentHeader& header,
                          ExportedVisit visit, void* context) {
    StyleTable table;
    std::uint64_t pos = 0;

    // Step over the fixed-head entries or the named sections; the style table
    // chunk follows the last of them. Each step adds at most 36 + 2^32 - 1
    // (an entry) or 10 + 2 * 65535 + 2^32 - 1 (a section) bytes, and a
    // position outside the block fails at the next read, so pos stays far
    // below 2^64.
    if (header.entryCount != 0) {
        pos = header.entryOffset;
        for (std::uint32_t i = 0; i < header.entryCount; ++i) {
            requireInside(pos, eb::FIXED_ENTRY_HEAD_BYTES, size);
            const std::uint32_t dataLength = loadU32(block + pos + eb::FIXED_ENTRY_DATA_LENGTH_OFFSET);
            pos += eb::FIXED_ENTRY_HEAD_BYTES + std::uint64_t(dataLength);
        }
    } else {
        pos = header.sectionOffset;
        for (std::uint32_t i = 0; i < header.sectionCount; ++i) {
            requireInside(pos, eb::SECTION_LEAD_BYTES, size);
            const std::uint32_t lead = loadU32(block + pos);
            if ((lead >> 16) != eb::SECTION_TYPE_REQUIRED) raise(FLT_ERR_INPUT);
            const std::uint64_t nameBytes = 2 * std::uint64_t(lead & 0xFFFF);
            requireInside(pos + eb::SECTION_DATA_LENGTH_OFFSET + nameBytes, 4, size);
            const std::uint32_t dataLength = loadU32(block + pos + eb::SECTION_DATA_LENGTH_OFFSET + nameBytes);
            pos += eb::SECTION_FIXED_BYTES + nameBytes + std::uint64_t(dataLength);
        }
    }

    // The style table chunk; a short one means the document has no styles.
    requireInside(pos, eb::CHUNK_LEAD_BYTES, size);
    const std::uint32_t chunkLength = loadU32(block + pos + eb::CHUNK_LENGTH_OFFSET);
    if (chunkLength < eb::CHUNK_MIN_STYLED_LENGTH) return table;

    const std::uint64_t head = pos + eb::CHUNK_LEAD_BYTES;
    requireInside(head, eb::HEAD_READ_BYTES, size);
    const std::uint16_t headLength = loadU16(block + head + eb::HEAD_LENGTH_OFFSET);
    const std::uint16_t lead1 = loadU16(block + head + eb::HEAD_LEAD1_OFFSET);
    const std::uint16_t lead2 = loadU16(block + head + eb::HEAD_LEAD2_OFFSET);
    const std::uint16_t styleCount = loadU16(block + head + eb::HEAD_STYLE_COUNT_OFFSET);
    if (styleCount == 0) return table;

    // Index the records once, so that a based-on number finds its record
    // without a walk. Each record must hold its fixed part and its name
    // within its own length, and that length within the block. From here
    // on pos stays within the block, so that sizes are compared with what
    // is left of it and nothing can wrap. Offsets from the first record fit
    // 32 bits: the host's blocks have 32-bit sizes.
    const std::uint64_t first = head + headLength + lead1 + lead2;
    if (first > size || size - first > UINT32_MAX) raise(FLT_ERR_INPUT);
    // Every entry of offsets is written before it is read.
    table.offsets.reset(new std::uint32_t[styleCount]);
    table.exported.reserve(styleCount);
    std::uint32_t* const offsets = table.offsets.get();
    bool normalPending = true;
    // The walk steps from record to record by their lengths, so the next
    // record's place waits on this one's length, which seldom comes from the
    // nearest cache: the step is one add, everything else is worked out
    // beside it, and the lines FETCH_AHEAD_BYTES ahead of each record are
    // asked for as the walk goes, so that the lengths are there when it
    // gets to them. A record is at least RECORD_FIXED_BYTES long and seldom
    // much longer than its fixed part and a short name, so the spans asked
    // for follow one another and leave out hardly a line.
    const std::uint8_t* const records = block + first;
    const std::size_t recordBytes = size - std::size_t(first);
    std::size_t at = 0;       // the record's offset from records
    for (std::uint32_t i = 0; i < styleCount; ++i) {
        const std::size_t left = recordBytes - at;
        if (left < RECORD_FIXED_BYTES) raise(FLT_ERR_INPUT);
        const ConstRecordView record(records + at);
        const std::uint32_t recordLength = record.recordLength();
        const std::uint16_t nameBytes = record.nameBytes();
        if (recordLength < RECORD_FIXED_BYTES + nameBytes || recordLength > left) raise(FLT_ERR_INPUT);
        offsets[i] = std::uint32_t(at);
        at += recordLength;
        if (at + FETCH_AHEAD_BYTES + FETCH_SPAN_BYTES <= recordBytes)
            prefetchSpan(records + at + FETCH_AHEAD_BYTES, std::make_index_sequence<FETCH_SPAN_BYTES / CACHE_LINE_BYTES>{});

        // The filter. A name of more than 2 bytes has a first unit, which
        // is its zero when the name is empty.
        const std::uint16_t kind = record.styleKind();
        if (nameBytes <= 2 || (kind != STYLE_PARAGRAPH && kind != STYLE_CHARACTER)) continue;
        const std::uint8_t* name = record.bytes() + RECORD_FIXED_BYTES;
        if (loadU16(name) == 0) continue;
        if (normalPending && nameBytes >= 9 && storedNameIs(name, nameBytes / 2u, "[NORMAL]")) {
            normalPending = false;
            continue;
        }
        table.exported.push_back(i);
        if (visit) visit(context, i, record);
    }
    table.count = styleCount;
    table.firstRecord = std::size_t(first);
    return table;
}

bool storedNameStartsWith(const std::uint8_t* text, std::size_t units, std::string_view ascii) {
    auto lower = [](unsigned c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; };
    for (std::size_t i = 0; i < ascii.size(); ++i) {
        if (i >= units) return false;
        const unsigned unit = loadU16(text + 2 * i);
        if (unit == 0 || unit >= 0x80 || lower(unit) != lower(static_cast<unsigned char>(ascii[i]))) return false;
    }
    return true;
}

bool storedNameIs(const std::uint8_t* text, std::size_t units, std::string_view ascii) {
    if (!storedNameStartsWith(text, units, ascii)) return false;
    // The name ends where the text does: at its last unit or a zero unit.
    return ascii.size() == units || loadU16(text + 2 * ascii.size()) == 0;
}

StyleRecords::StyleRecords(const std::uint8_t* block, StyleTable& table)
    : records_(block + table.firstRecord), count_(table.count), offsets_(std::move(table.offsets)) {
    // The parents of the exported records (their numbers in 2..count); no
    // other record is ever compared with. A table without any leaves kept_
    // empty.
    std::uint32_t slots = 0;
    for (const std::uint32_t i : table.exported) {
        const std::int16_t basedOn = stored(i).basedOn();
        if (basedOn <= 1 || std::size_t(basedOn) > count()) continue;
        if (kept_.empty()) kept_.assign(count(), NONE);
        std::uint32_t& slot = kept_[std::size_t(basedOn) - 1];
        if (slot == NONE) slot = slots++;
    }
    slots_.resize(slots);
    for (std::size_t i = 0; i < kept_.size(); ++i)
        if (kept_[i] != NONE) slots_[kept_[i]].body = nameIs(i, "body");
}

RecordView StyleRecords::working(std::size_t index) {
    std::memcpy(working_.data(), stored(index).bytes(), RECORD_FIXED_BYTES);
    return RecordView(working_.data());
}

}  // namespace qm
