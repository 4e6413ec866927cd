// The named fields of a host style record's fixed part, as the command-line
// tool shows them and reads them from JSON: offset, width, signedness, the
// presence bit that says the field holds a value, and how a person reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qmcss {

enum class FieldType {
    u8,   // unsigned byte
    u16,  // unsigned 16-bit
    s16,  // signed 16-bit
    u32,  // unsigned 32-bit
    ansi32,  // 32 bytes of ANSI text
    wide64,  // 64 bytes of UTF-16 text
};

enum class FieldUnit {
    plain,        // a number
    twips,        // a length in twips, also shown in points
    fontHeight,   // twips stored negative
    color,        // 0x00BBGGRR
    paraFlags,    // flag names
    alignment,    // bits 14..15 of paraFlags
    lineSpacing,  // bit 15 exact twips, else percent
    frameFlags,   // side and line names
    listKind,     // list kind names
    bullet,       // bullet character names
    boolean,      // 0 or 1
    text,         // face names
};

enum class MaskKind { none, character, paragraph };

struct FieldInfo {
    std::string_view name;  // stable JSON name
    std::size_t offset;     // byte offset in the fixed part
    FieldType type;
    FieldUnit unit;
    MaskKind mask;          // which presence mask holds its bit
    std::uint32_t bit;      // its presence bit
};

// Every field the tool shows or reads, in record order. styleKind, basedOn,
// recordLength, nameBytes and the two masks are not listed: they frame the
// record rather than describe the style.
const std::vector<FieldInfo>& recordFields();
const FieldInfo* findField(std::string_view name);

}  // namespace qmcss
