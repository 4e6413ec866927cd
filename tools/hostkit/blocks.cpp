// Import output block decoding and host document block building.
#include "blocks.h"

#include <cstring>

namespace hostkit {

using namespace qm;

namespace {

// Reads import blocks into plain structs, builds records and host documents for input, and
// converts text between UTF-16 and byte strings. parseImportBlock checks the header, then lets
// parseRecord take one record after another, each starting where the previous one ended; a single
// bad record refuses the whole block. Failures run through fail, which stores the message if the
// caller gave a place for it and returns false. On the building side, makeRecord yields the bytes
// of a record, and buildDocument joins such byte vectors behind a header, a section and a table
// head.
bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

}  // namespace

bool parseRecord(const std::uint8_t* data, std::size_t size, Record& out, std::string* error) {
    if (size < RECORD_FIXED_BYTES) return fail(error, "record shorter than its 274-byte fixed part");
    std::uint32_t length = loadU32(data + recoff::recordLength);
    std::uint16_t nameBytes = loadU16(data + recoff::nameBytes);
    // The order of these tests matters: the fixed part must be there before its fields are loaded,
    // and the length must cover the name before the name is read.
    if (length < RECORD_FIXED_BYTES + nameBytes) return fail(error, "recordLength smaller than fixed part and name");
    if (length > size) return fail(error, "recordLength runs past the end of the block");
    if (nameBytes % 2 != 0) return fail(error, "odd nameBytes");
    // From here on out is overwritten, so a later failure leaves it partly filled. Clearing name
    // and entries lets a Record be used again. The loops go on reading from data, which must
    // therefore not point into out.bytes.
    out.bytes.assign(data, data + length);
    out.name.clear();
    for (std::size_t i = 0; i + 1 < nameBytes; i += 2) {
        char16_t unit = char16_t(loadU16(data + RECORD_FIXED_BYTES + i));
        if (unit == 0) break;
        out.name.push_back(unit);
    }
    out.entries.clear();
    // Entries start after all nameBytes, even if the name ended at an earlier zero.
    std::size_t pos = RECORD_FIXED_BYTES + nameBytes;
    while (pos < length) {
        if (length - pos < ENTRY_HEAD_BYTES) return fail(error, "extension entry cut off");
        Entry e;
        const std::uint8_t* p = data + pos;
        e.size = loadU32(p);
        e.tag = loadU32(p + 4);
        e.code = loadU32(p + 8);
        e.aux = loadU32(p + 12);
        e.zero = loadU32(p + 16);
        // A size of at least the head makes pos advance on each pass. An entry of a size other
        // than the two below is still kept, with hasValue and hasCell false.
        if (e.size < ENTRY_HEAD_BYTES || e.size > length - pos) return fail(error, "extension entry size out of range");
        if (e.size == ENTRY_LENGTH_BYTES) {
            e.hasValue = true;
            e.value = std::int32_t(loadU32(p + 20));
        } else if (e.size == ENTRY_TABLE_DISPLAY_BYTES) {
            e.hasCell = true;
            e.cell = CellBlock::parse(p + ENTRY_HEAD_BYTES);
        }
        out.entries.push_back(e);
        pos += e.size;
    }
    return true;
}

std::optional<ImportBlock> parseImportBlock(const std::uint8_t* data, std::size_t size, std::string* error) {
    if (size < IMPORT_HEADER_BYTES) {
        fail(error, "block shorter than its 16-byte header");
        return std::nullopt;
    }
    ImportBlock block;
    block.blockSize = loadU32(data);
    block.recordOffset = loadU32(data + 4);
    block.fixedValue = loadU32(data + 8);
    block.recordCount = loadU32(data + 12);
    // Bytes behind blockSize are tolerated, but recordOffset must lie between 16 and blockSize, so
    // the subtraction in the loop cannot wrap.
    if (block.blockSize > size || block.recordOffset < IMPORT_HEADER_BYTES || block.recordOffset > block.blockSize) {
        fail(error, "header sizes do not fit the block");
        return std::nullopt;
    }
    std::size_t pos = block.recordOffset;
    for (std::uint32_t i = 0; i < block.recordCount; ++i) {
        Record r;
        std::string why;
        if (!parseRecord(data + pos, block.blockSize - pos, r, &why)) {
            fail(error, "record " + std::to_string(i + 1) + ": " + why);
            return std::nullopt;
        }
        // Must come before the move, which takes the bytes out of r.
        pos += r.bytes.size();
        block.records.push_back(std::move(r));
    }
    if (pos != block.blockSize) {
        fail(error, "records do not fill the block exactly");
        return std::nullopt;
    }
    return block;
}

Record makeRecord(const std::u16string& name, std::uint16_t kind, std::int16_t basedOn) {
    Record r;
    // Counts the closing zero: "AB" gives 6 name bytes and a record of 280. The field holds 16
    // bits, so a name may have at most 32766 units.
    std::size_t nameBytes = 2 * (name.size() + 1);
    r.bytes.assign(RECORD_FIXED_BYTES + nameBytes, 0);
    // The view points into bytes, so it is taken once the vector has its final size.
    RecordView v = r.view();
    v.setRecordLength(std::uint32_t(r.bytes.size()));
    v.setStyleKind(kind);
    v.setBasedOn(basedOn);
    v.setTextColor(TEXT_COLOR_UNSET);
    v.setBackColor(BACK_COLOR_UNSET);
    v.setNameBytes(std::uint16_t(nameBytes));
    // Writes the name's units alone; the zero fill above already supplies the terminator.
    for (std::size_t i = 0; i < name.size(); ++i) storeU16(r.bytes.data() + RECORD_FIXED_BYTES + 2 * i, name[i]);
    r.name = name;
    return r;
}

std::vector<std::uint8_t> buildDocument(const std::vector<std::vector<std::uint8_t>>& records, std::uint16_t version) {
    // Header: version, one named section at offset 14, no fixed-head entries.
    std::vector<std::uint8_t> doc(14, 0);
    storeU16(doc.data(), version);
    storeU16(doc.data() + 2, 1);
    storeU32(doc.data() + 4, 14);
    // Low byte first, as loadU16 and loadU32 expect. Both helpers append, so the order of the
    // calls is the layout.
    auto put16 = [&doc](std::uint16_t v) { doc.push_back(std::uint8_t(v)); doc.push_back(std::uint8_t(v >> 8)); };
    auto put32 = [&doc](std::uint32_t v) { for (int i = 0; i < 4; ++i) doc.push_back(std::uint8_t(v >> (8 * i))); };
    // The named section "STYLES" of type 2, with no data.
    const char sectionName[] = "STYLES";
    // sizeof counts the literal's closing zero, so the stored length is 6. The terminator is still
    // written after the name, but not counted.
    put16(std::uint16_t(sizeof sectionName - 1));
    put16(2);
    for (const char* c = sectionName; *c; ++c) put16(std::uint16_t(*c));
    put16(0);
    put32(0);
    // The style table chunk: a word the filter ignores, the table's length,
    // then a 34-byte head (headLength, lead lengths 0, styleCount) and the
    // records.
    constexpr std::uint16_t headLength = 34;
    std::size_t recordBytes = 0;
    for (const auto& r : records) recordBytes += r.size();
    put32(0);
    // Covers the head and the records, not the two words in front: two records of 280 bytes give
    // 34 + 560 = 594.
    put32(std::uint32_t(headLength + recordBytes));
    // Kept as an offset because resize may move the buffer and leave a pointer dangling.
    std::size_t head = doc.size();
    doc.resize(head + headLength, 0);
    storeU16(doc.data() + head, headLength);
    storeU16(doc.data() + head + 32, std::uint16_t(records.size()));
    for (const auto& r : records) doc.insert(doc.end(), r.begin(), r.end());
    return doc;
}

std::u16string widen(const std::string& text) {
    std::u16string out;
    // Going through unsigned char keeps a byte such as 0xE9 at U+00E9; a signed char would be
    // extended to U+FFE9.
    for (unsigned char c : text) out.push_back(char16_t(c));
    return out;
}

std::string narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out.push_back(c <= 0xFF ? char(c) : '?');
    return out;
}

std::u16string fromUtf8(const std::string& text) {
    std::u16string out;
    std::size_t i = 0, n = text.size();
    // Tests the bound before the byte, so a sequence cut off at the end of the text is seen as
    // invalid.
    auto cont = [&](std::size_t k) { return k < n && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80; };
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Defaults for a byte that starts no valid sequence: one U+FFFD, then decoding resumes at
        // the next byte.
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && cont(i + 1)) {
            cp = char32_t(c & 0x1F) << 6 | (text[i + 1] & 0x3F);
            len = 2;
            // Overlong forms are refused: C0 80 would give 0. Both bytes are consumed, for a
            // single U+FFFD.
            if (cp < 0x80) cp = 0xFFFD;
        } else if ((c & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
            cp = char32_t(c & 0x0F) << 12 | char32_t(text[i + 1] & 0x3F) << 6 | (text[i + 2] & 0x3F);
            len = 3;
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        } else if ((c & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            cp = char32_t(c & 0x07) << 18 | char32_t(text[i + 1] & 0x3F) << 12 | char32_t(text[i + 2] & 0x3F) << 6 |
                 (text[i + 3] & 0x3F);
            len = 4;
            if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
        }
        if (cp >= 0x10000) {
            // For U+1F600 the rest is 0xF600: its upper bits 0x3D give D83D, its lower ten bits
            // 0x200 give DE00.
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
        i += len;
    }
    return out;
}

std::string toUtf8(const std::u16string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A high surrogate counts only with a low one right behind it; D83D DE00 gives back
        // U+1F600. A lone half falls to the next branch and becomes U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // U+20AC becomes E2 82 AC: 4, 6 and 6 bits, each under its marker.
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace hostkit
