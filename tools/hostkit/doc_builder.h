// Builders of host style records and host document blocks for every host
// stand-in: the export's tests, the command-line tool, the benchmarks and
// the fuzzers.
//
// StyleRecordBuilder makes one host style record field by field;
// DocumentBuilder lays out a whole document block around records: the
// 14-byte header, named sections or fixed-head entries, the style table
// chunk and head, the two lead blocks, the records and any trailing bytes.
// Every length the exporter reads is computed from the content unless a
// test sets it explicitly, so malformed blocks are one assignment away. The
// builders produce plain bytes; a count or length computed from the content
// that its field cannot hold (more than 65,535 styles, a name of more than
// 32,767 units) throws std::length_error naming the field, instead of
// wrapping. toGlobalBlock puts bytes into a platform
// global-memory block as the host would pass it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/host_document.h"
#include "base/host_record.h"
#include "hostkit/block_reader.h"
#include "platform/platform.h"

namespace hostkit {

using Bytes = std::vector<std::uint8_t>;

// One host style record: a 274-byte fixed part, a UTF-16 name with its zero
// unit, and optional bytes after the name (extension entries or padding).
// recordLength and nameBytes follow the content unless overridden.
class StyleRecordBuilder {
public:
    // A record with every field zero.
    StyleRecordBuilder(std::uint16_t kind, std::u16string_view name);
    // Records as the host writes unstyled ones: colours unset (0x40000000
    // and 0x50000000) and no list (list kind 1), everything else zero.
    static StyleRecordBuilder paragraph(std::u16string_view name);
    static StyleRecordBuilder character(std::u16string_view name);

    // The fixed part, for setting fields; recordLength and nameBytes set
    // here are replaced by bytes() unless overridden below.
    qm::RecordView fields() { return fixed_.view(); }
    StyleRecordBuilder& basedOn(std::int16_t number);
    // Stores an ASCII face name in faceName and faceNameWide (the masks are
    // left alone).
    StyleRecordBuilder& face(std::string_view ascii);
    // The name's units exactly as given; no zero unit is added.
    StyleRecordBuilder& rawName(std::u16string_view units);
    StyleRecordBuilder& nameBytesField(std::uint16_t value);
    StyleRecordBuilder& recordLengthField(std::uint32_t value);
    // Bytes after the name, counted in recordLength.
    StyleRecordBuilder& tail(Bytes bytes);

    Bytes bytes() const;

private:
    qm::RecordFixedPart fixed_;                     // fields; lengths filled in by bytes()
    std::u16string nameUnits_;                  // as stored, zero unit included
    Bytes tail_;                                // after the name
    std::optional<std::uint16_t> nameBytes_;    // stored nameBytes, if not 2 * units
    std::optional<std::uint32_t> recordLength_; // stored recordLength, if not the byte count
};

// A named section of the document block.
struct NamedSection {
    std::u16string name = u"Text";  // nameLength units; a zero unit follows
    std::uint16_t type = 2;         // sectionType; the exporter accepts 2 only
    Bytes data;                     // dataLength bytes, not interpreted
};

// A record with a name, kind and based-on number, colours unset and every
// other field zero (list kind 0), decoded, so that its fields can be set
// through view().
BlockRecord makeRecord(const std::u16string& name, std::uint16_t kind, std::int16_t basedOn);

// A whole document block. The defaults give a valid version-1200 document
// with one named section and an empty style table.
struct DocumentBuilder {
    std::uint16_t version = 1200;                 // header: format version
    Bytes afterHeader;                            // bytes between the header and the first section
    std::vector<NamedSection> sections{NamedSection{}};  // laid out from 14 + afterHeader
    // Data of fixed-head entries, laid out after the sections, each behind a
    // 36-byte head that holds its length at 22. When there are any, the
    // header points at them and the style table follows the last one.
    std::vector<Bytes> entries;
    std::optional<std::uint16_t> sectionCount;    // default: sections.size()
    std::optional<std::uint32_t> sectionOffset;   // default: 14 + afterHeader.size()
    std::optional<std::uint16_t> entryCount;      // default: entries.size()
    std::optional<std::uint32_t> entryOffset;     // default: where the first entry is laid out
    std::uint32_t chunkWord = 0;                  // the chunk's uninterpreted first word
    std::optional<std::uint32_t> chunkLength;     // default: bytes of the table from its head on
    std::uint16_t headLength = 34;                // at least 34: the head holds the fields up to styleCount
    Bytes lead1, lead2;                           // the two blocks between head and records
    std::optional<std::uint16_t> lead1Length;     // stored leadLength1; default: lead1.size()
    std::optional<std::uint16_t> lead2Length;     // stored leadLength2; default: lead2.size()
    std::optional<std::uint16_t> styleCount;      // default: records.size()
    std::vector<Bytes> records;                   // laid out back to back
    Bytes trailer;                                // bytes after the last record

    DocumentBuilder& add(const StyleRecordBuilder& record);
    // Offset of the first style record in bytes().
    std::size_t firstRecordOffset() const;
    Bytes bytes() const;
};

// The document block the command-line tool and the benchmarks make: the
// header (version), one named section "STYLES" of type 2 without data, the
// style table with a 34-byte head and the records back to back.
Bytes buildDocument(const std::vector<Bytes>& records, std::uint16_t version = qm::hostdoc::DOCUMENT_MAX_VERSION);

// A new moveable global block holding bytes, unlocked; null when it cannot
// be allocated or locked.
qm::platform::MemHandle toGlobalBlock(const Bytes& bytes);
// The bytes of a global block (memSize of them), empty for a bad handle.
Bytes blockBytes(qm::platform::MemHandle block);

// Owns a global block and frees it when it goes.
class GlobalBlock {
public:
    GlobalBlock() = default;
    explicit GlobalBlock(const Bytes& bytes) : handle_(toGlobalBlock(bytes)) {}
    explicit GlobalBlock(qm::platform::MemHandle handle) : handle_(handle) {}
    ~GlobalBlock() { qm::platform::memFree(handle_); }
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;
    qm::platform::MemHandle get() const { return handle_; }

private:
    qm::platform::MemHandle handle_ = nullptr;  // owned
};

}  // namespace hostkit
