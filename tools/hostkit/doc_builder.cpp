// Host document blocks and style records laid out byte by byte.
#include "hostkit/doc_builder.h"

#include <cstring>
#include <limits>
#include <string>
#include <stdexcept>

namespace hostkit {

using namespace qm;
namespace hd = qm::hostdoc;

namespace {

// Lays out style records and whole host documents as bytes, and moves byte vectors into and out of
// global-memory blocks. A StyleRecordBuilder collects the parts of a record, and
// DocumentBuilder::add stores its finished bytes. DocumentBuilder::bytes then writes header,
// sections, entries and style table in that order. Lengths and counts are computed from the
// content unless the caller set a value of its own, which goes into the field unchanged while the
// content stays as it is.
void putU16(Bytes& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void putU32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

constexpr std::size_t HEADER_BYTES = hd::DOCUMENT_HEADER_BYTES;

// A count or length computed from the content, refused when the field that
// stores it is narrower: a document block never says less than it holds.
template <typename T>
T fits(std::size_t value, const char* field) {
    // Applies to computed values: where a caller's own value is set, the conditional does not
    // evaluate this call. For a 16-bit field 65535 passes and 65536 throws.
    if (value > std::numeric_limits<T>::max())
        throw std::length_error(std::to_string(value) + " " + field + ", more than the " +
                                std::to_string(std::numeric_limits<T>::max()) + " the field can hold");
    return T(value);
}

// Has to agree with what bytes() writes per section, because offsets are computed from it.
// "STYLES" without data takes 10 bytes of fields and terminator plus 12 of name, 22 in all.
std::size_t sectionBytes(const NamedSection& s) { return hd::SECTION_FIXED_BYTES + 2 * s.name.size() + s.data.size(); }

}  // namespace

StyleRecordBuilder::StyleRecordBuilder(std::uint16_t kind, std::u16string_view name) {
    fixed_.view().setStyleKind(kind);
    nameUnits_.assign(name);
    // The terminator is part of nameUnits_ and so counts in nameBytes.
    nameUnits_.push_back(u'\0');
}

StyleRecordBuilder StyleRecordBuilder::paragraph(std::u16string_view name) {
    StyleRecordBuilder r(STYLE_PARAGRAPH, name);
    r.fields().setTextColor(TEXT_COLOR_UNSET);
    r.fields().setBackColor(BACK_COLOR_UNSET);
    r.fields().setListKind(LIST_NONE);
    return r;
}

StyleRecordBuilder StyleRecordBuilder::character(std::u16string_view name) {
    // Starts from the paragraph defaults, so the unset colours and the list kind are shared, and
    // changes the kind alone.
    StyleRecordBuilder r = paragraph(name);
    r.fields().setStyleKind(STYLE_CHARACTER);
    return r;
}

StyleRecordBuilder& StyleRecordBuilder::basedOn(std::int16_t number) {
    fields().setBasedOn(number);
    return *this;
}

StyleRecordBuilder& StyleRecordBuilder::face(std::string_view ascii) {
    RecordView v = fields();
    // Both fields are cleared first, so a shorter name leaves nothing of a longer one behind.
    std::memset(v.faceNameBytes(), 0, FACE_NAME_BYTES);
    std::memset(v.faceNameWideBytes(), 0, 2 * FACE_NAME_WIDE_UNITS);
    // Longer names are cut at FACE_NAME_BYTES, and a name that fills the field has no zero after
    // it.
    for (std::size_t i = 0; i < ascii.size() && i < FACE_NAME_BYTES; ++i) {
        v.faceNameBytes()[i] = std::uint8_t(ascii[i]);
        storeU16(v.faceNameWideBytes() + 2 * i, std::uint8_t(ascii[i]));
    }
    return *this;
}

StyleRecordBuilder& StyleRecordBuilder::rawName(std::u16string_view units) {
    // Replaces the units as given, including the terminator the constructor added; a caller who
    // wants one must pass it.
    nameUnits_.assign(units);
    return *this;
}

StyleRecordBuilder& StyleRecordBuilder::nameBytesField(std::uint16_t value) {
    // Changes the stored number, not the name itself, so the two can be made to disagree.
    nameBytes_ = value;
    return *this;
}

StyleRecordBuilder& StyleRecordBuilder::recordLengthField(std::uint32_t value) {
    recordLength_ = value;
    return *this;
}

StyleRecordBuilder& StyleRecordBuilder::tail(Bytes bytes) {
    tail_ = std::move(bytes);
    return *this;
}

Bytes StyleRecordBuilder::bytes() const {
    Bytes out(fixed_.bytes.begin(), fixed_.bytes.end());
    for (char16_t unit : nameUnits_) putU16(out, std::uint16_t(unit));
    append(out, tail_);
    // Taken after the last append, since growing the vector could move the bytes the view points
    // to.
    RecordView v(out.data());
    v.setNameBytes(nameBytes_ ? *nameBytes_ : fits<std::uint16_t>(2 * nameUnits_.size(), "name bytes (nameBytes)"));
    // The computed length includes the tail: 274 fixed bytes, 6 for the name "AB" and a tail of 20
    // give 300.
    v.setRecordLength(recordLength_ ? *recordLength_ : fits<std::uint32_t>(out.size(), "record bytes (recordLength)"));
    return out;
}

DocumentBuilder& DocumentBuilder::add(const StyleRecordBuilder& record) {
    // The record is turned into bytes now, so later changes to the builder do not reach the
    // document.
    records.push_back(record.bytes());
    return *this;
}

std::size_t DocumentBuilder::firstRecordOffset() const {
    std::size_t pos = HEADER_BYTES + afterHeader.size();
    for (const auto& s : sections) pos += sectionBytes(s);
    for (const auto& e : entries) pos += hd::FIXED_ENTRY_HEAD_BYTES + e.size();
    // Follows the lead lengths as stored in the head, not the bytes written. With 4 bytes in lead1
    // but lead1Length set to 6, the result lies 2 bytes past the first record's real start.
    return pos + hd::CHUNK_LEAD_BYTES + headLength + (lead1Length ? *lead1Length : lead1.size()) +
           (lead2Length ? *lead2Length : lead2.size());
}

Bytes DocumentBuilder::bytes() const {
    // The fields stored into the head further down, the style count among them, need that much
    // room.
    if (headLength < hd::HEAD_READ_BYTES) throw std::invalid_argument("headLength below 34");
    // Computed ahead of any output because the header, which comes first, states where the entries
    // begin behind the sections.
    std::size_t entriesAt = HEADER_BYTES + afterHeader.size();
    for (const auto& s : sections) entriesAt += sectionBytes(s);

    Bytes out;
    putU16(out, version);
    putU16(out, sectionCount ? *sectionCount : fits<std::uint16_t>(sections.size(), "sections (sectionCount)"));
    putU32(out, sectionOffset ? *sectionOffset : fits<std::uint32_t>(HEADER_BYTES + afterHeader.size(), "bytes (sectionOffset)"));
    putU16(out, entryCount ? *entryCount : fits<std::uint16_t>(entries.size(), "entries (entryCount)"));
    putU32(out, entryOffset ? *entryOffset : fits<std::uint32_t>(entriesAt, "bytes (entryOffset)"));
    append(out, afterHeader);

    for (const auto& s : sections) {
        putU16(out, fits<std::uint16_t>(s.name.size(), "section name units (nameLength)"));
        putU16(out, s.type);
        for (char16_t unit : s.name) putU16(out, std::uint16_t(unit));
        putU16(out, 0);
        putU32(out, fits<std::uint32_t>(s.data.size(), "section bytes (dataLength)"));
        append(out, s.data);
    }
    for (const auto& e : entries) {
        Bytes head(hd::FIXED_ENTRY_HEAD_BYTES, 0);
        // The length counts the entry's data without this head, whose other bytes stay zero.
        storeU32(head.data() + hd::FIXED_ENTRY_DATA_LENGTH_OFFSET, fits<std::uint32_t>(e.size(), "entry bytes"));
        append(out, head);
        append(out, e);
    }

    // Uses the real sizes, even where a lead length is overridden. The chunk's two leading words
    // and the trailer are not included.
    std::size_t tableBytes = headLength + lead1.size() + lead2.size();
    for (const auto& r : records) tableBytes += r.size();
    putU32(out, chunkWord);
    putU32(out, chunkLength ? *chunkLength : fits<std::uint32_t>(tableBytes, "style table bytes (chunkLength)"));

    Bytes head(headLength, 0);
    storeU16(head.data() + hd::HEAD_LENGTH_OFFSET, headLength);
    storeU16(head.data() + hd::HEAD_LEAD1_OFFSET, lead1Length ? *lead1Length : fits<std::uint16_t>(lead1.size(), "lead bytes (leadLength1)"));
    storeU16(head.data() + hd::HEAD_LEAD2_OFFSET, lead2Length ? *lead2Length : fits<std::uint16_t>(lead2.size(), "lead bytes (leadLength2)"));
    storeU16(head.data() + hd::HEAD_STYLE_COUNT_OFFSET,
             styleCount ? *styleCount : fits<std::uint16_t>(records.size(), "styles (styleCount)"));
    append(out, head);
    append(out, lead1);
    append(out, lead2);
    for (const auto& r : records) append(out, r);
    append(out, trailer);
    return out;
}

BlockRecord makeRecord(const std::u16string& name, std::uint16_t kind, std::int16_t basedOn) {
    StyleRecordBuilder builder(kind, name);
    builder.basedOn(basedOn);
    builder.fields().setTextColor(TEXT_COLOR_UNSET);
    builder.fields().setBackColor(BACK_COLOR_UNSET);
    BlockRecord r;
    r.bytes = builder.bytes();
    // Name and nameWide are filled as the decoder would, without the terminator; entries stays
    // empty because the record has no tail.
    r.nameWide = name;
    for (char16_t c : name) r.name.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return r;
}

Bytes buildDocument(const std::vector<Bytes>& records, std::uint16_t version) {
    DocumentBuilder doc;
    doc.version = version;
    doc.sections = {NamedSection{u"STYLES", hd::SECTION_TYPE_REQUIRED, {}}};
    // Set explicitly, since bytes() would otherwise store the position behind the sections even
    // though there are no entries.
    doc.entryOffset = 0;
    doc.records = records;
    return doc.bytes();
}

platform::MemHandle toGlobalBlock(const Bytes& bytes) {
    platform::MemHandle h = platform::memAlloc(bytes.size());
    if (!h) return nullptr;
    // Nothing to copy, so an empty block is returned without being locked.
    if (bytes.empty()) return h;
    void* p = platform::memLock(h);
    if (!p) {
        // Frees the block on a failed lock, as the caller gets null and could not do it. On
        // success the caller owns the handle, which is returned unlocked.
        platform::memFree(h);
        return nullptr;
    }
    std::memcpy(p, bytes.data(), bytes.size());
    platform::memUnlock(h);
    return h;
}

// An empty result can mean an empty block or a failed lock. The block stays with the caller, and
// the bytes are copied before it is unlocked.
Bytes blockBytes(platform::MemHandle block) {
    const std::size_t size = platform::memSize(block);
    if (size == 0) return {};
    const void* p = platform::memLock(block);
    if (!p) return {};
    Bytes out(static_cast<const std::uint8_t*>(p), static_cast<const std::uint8_t*>(p) + size);
    platform::memUnlock(block);
    return out;
}

}  // namespace hostkit
