// The walk over the host document block to its style table, and the private
// copy of the style records.
#include "export/document.h"


#include "export/bounds.h"
#include "filter/result.h"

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
    h.version = loadU16(bytes + 0);
    h.sectionCount = loadU16(bytes + 2);
    h.sectionOffset = loadU32(bytes + 4);
    h.entryCount = loadU16(bytes + 8);
    h.entryOffset = loadU32(bytes + 10);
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
            requireInside(pos, eb::ENTRY_HEAD_BYTES, size);
            const std::uint32_t dataLength = loadU32(block + pos + eb::ENTRY_DATA_LENGTH_OFFSET);
            pos += eb::ENTRY_HEAD_BYTES + std::uint64_t(dataLength);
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
    const std::uint32_t chunkLength = loadU32(block + pos + 4);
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
    : bytes_(block + location.firstRecord, block + location.endOfRecords), offsets_(location.offsets) {}

std::u16string StyleRecords::name(std::size_t index) const {
    const std::uint8_t* record = bytes_.data() + offsets_[index];
    const std::size_t units = loadU16(record + recoff::nameBytes) / 2;
    const std::uint8_t* text = record + RECORD_FIXED_BYTES;
    std::u16string out;
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t unit = char16_t(loadU16(text + 2 * i));
        if (unit == 0) break;
        out.push_back(unit);
    }
    return out;
}

}  // namespace qm
