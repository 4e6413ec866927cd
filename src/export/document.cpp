// The walk over the host document block to its style table, and the
// private copies of the style records.
#include "export/document.h"

#include <cstring>

#include "export/bounds.h"
#include "base/result.h"

namespace qm {

namespace eb = exportbounds;

namespace {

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

StyleTableLocation locateStyleRecords(const std::uint8_t* block, std::size_t size, const DocumentHeader& header) {
    StyleTableLocation where;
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
    if (chunkLength < eb::CHUNK_MIN_STYLED_LENGTH) return where;

    const std::uint64_t table = pos + eb::CHUNK_LEAD_BYTES;
    requireInside(table, eb::HEAD_READ_BYTES, size);
    const std::uint16_t headLength = loadU16(block + table + eb::HEAD_LENGTH_OFFSET);
    const std::uint16_t lead1 = loadU16(block + table + eb::HEAD_LEAD1_OFFSET);
    const std::uint16_t lead2 = loadU16(block + table + eb::HEAD_LEAD2_OFFSET);
    const std::uint16_t styleCount = loadU16(block + table + eb::HEAD_STYLE_COUNT_OFFSET);
    if (styleCount == 0) return where;

    // Index the records once, so that a based-on number finds its record
    // without a walk. Each record must hold its fixed part and its name
    // within its own length, and that length within the block.
    const std::uint64_t first = table + headLength + lead1 + lead2;
    where.offsets.reserve(styleCount);
    pos = first;
    for (std::uint32_t i = 0; i < styleCount; ++i) {
        requireInside(pos, RECORD_FIXED_BYTES, size);
        const std::uint32_t recordLength = loadU32(block + pos + recoff::recordLength);
        const std::uint16_t nameBytes = loadU16(block + pos + recoff::nameBytes);
        if (recordLength < RECORD_FIXED_BYTES + nameBytes) raise(FLT_ERR_INPUT);
        requireInside(pos, recordLength, size);
        where.offsets.push_back(std::size_t(pos - first));
        pos += recordLength;
    }
    where.firstRecord = std::size_t(first);
    where.endOfRecords = std::size_t(pos);
    return where;
}

StyleRecords::StyleRecords(const std::uint8_t* block, const StyleTableLocation& location)
    : records_(block + location.firstRecord), offsets_(location.offsets), kept_(offsets_.size(), NONE) {
    // The records some record is based on (its number in 2..count).
    std::uint32_t slots = 0;
    for (std::size_t i = 0; i < count(); ++i) {
        const std::int16_t basedOn = loadS16(stored(i) + recoff::basedOn);
        if (basedOn <= 1 || std::size_t(basedOn) > count()) continue;
        std::uint32_t& slot = kept_[std::size_t(basedOn) - 1];
        if (slot == NONE) slot = slots++;
    }
    kept_fields_.resize(slots);
    reducedSlot_.assign(slots, false);
    bodySlot_.assign(slots, false);
    for (std::size_t i = 0; i < count(); ++i)
        if (kept_[i] != NONE) bodySlot_[kept_[i]] = nameIs(i, "body");
}

RecordView StyleRecords::working(std::size_t index) {
    std::memcpy(working_.data(), stored(index), RECORD_FIXED_BYTES);
    return RecordView(working_.data());
}

void StyleRecords::keep(std::size_t index, ConstRecordView reduced) {
    const std::uint32_t slot = kept_[index];
    if (slot == NONE) return;
    kept_fields_[slot] = ComparedFields(reduced);
    reducedSlot_[slot] = true;
}

void StyleRecords::name(std::size_t index, std::u16string& out) const {
    const std::uint8_t* record = stored(index);
    const std::size_t units = loadU16(record + recoff::nameBytes) / 2;
    const std::uint8_t* text = record + RECORD_FIXED_BYTES;
    std::size_t length = 0;
    while (length < units && loadU16(text + 2 * length) != 0) ++length;
    out.resize(length);
    for (std::size_t i = 0; i < length; ++i) out[i] = char16_t(loadU16(text + 2 * i));
}

bool StyleRecords::nameStartsWith(std::size_t index, std::string_view ascii) const {
    const std::uint8_t* record = stored(index);
    const std::size_t units = loadU16(record + recoff::nameBytes) / 2;
    const std::uint8_t* text = record + RECORD_FIXED_BYTES;
    auto lower = [](unsigned c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; };
    for (std::size_t i = 0; i < ascii.size(); ++i) {
        if (i >= units) return false;
        const unsigned unit = loadU16(text + 2 * i);
        if (unit == 0 || unit >= 0x80 || lower(unit) != lower(static_cast<unsigned char>(ascii[i]))) return false;
    }
    return true;
}

bool StyleRecords::nameIs(std::size_t index, std::string_view ascii) const {
    if (!nameStartsWith(index, ascii)) return false;
    // The name ends where the text does: at its last unit or a zero unit.
    const std::uint8_t* record = stored(index);
    const std::size_t units = loadU16(record + recoff::nameBytes) / 2;
    return ascii.size() == units || loadU16(record + RECORD_FIXED_BYTES + 2 * ascii.size()) == 0;
}

}  // namespace qm
