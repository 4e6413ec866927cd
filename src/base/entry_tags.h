// The extension entries' tags, once: what each entry sets (the CSS property
// it comes from), its form, and the codes it may carry. The host kit's
// validator and decoder and the command-line tool read entries through this
// table; the import writes the tags from host_record.h.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/host_record.h"

namespace qm {

enum class EntryForm : std::uint8_t {
    display,  // keyword entry; 52 bytes with a CellBlock for table records
    keyword,  // 20 bytes, a HostValueCode
    length,   // 24 bytes, code 4 (twips) or 5 (plain number) and a payload
};

struct EntryTagInfo {
    std::uint32_t tag;
    std::string_view name;  // the property the entry carries
    EntryForm form;
    std::uint32_t firstCode, lastCode;  // keyword forms: the HostValueCodes allowed
    bool twips, number;                 // length form: the codes allowed
};

inline constexpr EntryTagInfo ENTRY_TAGS[] = {
    {TAG_DISPLAY, "display", EntryForm::display, HV_INLINE, HV_LIST_ITEM, false, false},
    {TAG_FONT_SIZE, "font-size", EntryForm::length, 0, 0, false, true},
    {TAG_MARGIN_ALL, "margin", EntryForm::length, 0, 0, true, false},
    {TAG_MARGIN_LEFT, "margin-left", EntryForm::length, 0, 0, true, false},
    {TAG_MARGIN_TOP, "margin-top", EntryForm::length, 0, 0, true, false},
    {TAG_MARGIN_RIGHT, "margin-right", EntryForm::length, 0, 0, true, false},
    {TAG_MARGIN_BOTTOM, "margin-bottom", EntryForm::length, 0, 0, true, false},
    {TAG_WHITE_SPACE, "white-space", EntryForm::keyword, HV_NORMAL, HV_NOWRAP, false, false},
    {TAG_WIDTH, "width", EntryForm::length, 0, 0, true, true},
    {TAG_TEXT_INDENT, "text-indent", EntryForm::length, 0, 0, false, true},
    {TAG_POSITION, "position", EntryForm::keyword, HV_STATIC, HV_FIXED, false, false},
    {TAG_TOP, "top", EntryForm::length, 0, 0, true, true},
    {TAG_LEFT, "left", EntryForm::length, 0, 0, true, true},
    {TAG_RIGHT, "right", EntryForm::length, 0, 0, true, true},
    {TAG_BOTTOM, "bottom", EntryForm::length, 0, 0, true, true},
    {TAG_HEIGHT, "height", EntryForm::length, 0, 0, true, true},
    {TAG_FLOAT, "float", EntryForm::keyword, HV_RIGHT, HV_LEFT, false, false},
    {TAG_PAGE_BREAK_AFTER, "page-break-after", EntryForm::keyword, HV_RIGHT, HV_AUTO, false, false},
    {TAG_PAGE_BREAK_BEFORE, "page-break-before", EntryForm::keyword, HV_RIGHT, HV_AUTO, false, false},
};

// The table row of a tag, or null for a tag that does not exist.
constexpr const EntryTagInfo* entryTagInfo(std::uint32_t tag) {
    for (const EntryTagInfo& t : ENTRY_TAGS)
        if (t.tag == tag) return &t;
    return nullptr;
}

// Whether an entry of a tag may carry a code.
constexpr bool entryCodeFits(const EntryTagInfo& t, std::uint32_t code) {
    if (t.form == EntryForm::length) return (t.twips && code == ENTRY_CODE_TWIPS) || (t.number && code == ENTRY_CODE_NUMBER);
    return code >= t.firstCode && code <= t.lastCode;
}

}  // namespace qm
