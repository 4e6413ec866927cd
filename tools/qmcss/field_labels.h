// What each field of the record's fixed part is, in words, for the record
// view and docs/records.md; keyed by the field table's names
// (base/record_fields.h), which stay the raw, stable names.
#pragma once

#include <string_view>

namespace qmcss {

// Holds the wording for record fields as a constant table and finds a row by field name. The table
// covers the fields that recordFields() lists and also the framing ones, such as styleKind and
// charMask, which that list leaves out. Nothing here reads a record: a caller brings a name, gets
// the row back and takes the label or description from it. The rows are constants, so there is no
// set-up and no order of calls to keep.
struct FieldLabel {
    // The lookup key, compared whole and case-sensitively; a field renamed in the field table but
    // not here no longer finds its label.
    std::string_view name;         // as in RECORD_FIELDS, or a framing field
    std::string_view label;        // short, for the record view
    // Carries the encoding that the short label leaves out, such as units, bit ranges and the
    // values that mean unset.
    std::string_view description;  // one sentence, for the documentation
};

// Rows are filled by position and all three members are string views, so swapped columns still
// compile. Row order does not affect the lookup. To work through the lineSpacing text: 0x80F0 has
// bit 15 set and low bits 0xF0, so it means exactly 240 twips, while 120 means 120 percent of
// single.
inline constexpr FieldLabel FIELD_LABELS[] = {
    {"recordLength", "record length", "Total bytes of the record: fixed part, name and extension entries."},
    {"styleKind", "style kind", "1 paragraph style, 2 character style; any other value: neither."},
    {"basedOn", "based on", "1-based number of the record this one is based on; 0 none."},
    {"fontHeight", "font size", "Font size in twips, stored negative; 0 unset."},
    {"fontWeight", "font weight", "400 normal, 700 bold; 0 unset."},
    {"italic", "italic", "1 italic, 0 upright."},
    {"underline", "underline", "1 underlined, 0 not."},
    {"strikeOut", "strike-through", "1 struck through, 0 not."},
    {"faceName", "face name (ANSI)", "Face name in the ANSI code page, its first 32 bytes, the rest zero."},
    {"faceNameWide", "face name (UTF-16)", "The same face name in UTF-16, at most 32 units."},
    {"textColor", "text colour", "Text colour 0x00BBGGRR; 0x40000000 none."},
    {"backColor", "background colour", "Background colour 0x00BBGGRR; 0x50000000 and 0x80000000 none."},
    {"alignment", "alignment", "Bits 14-15 of paraFlags: left, right, center, justify."},
    {"paraFlags", "paragraph flags", "Bits 0-13 of paraFlags: keep together, keep with next, page break before, widow control."},
    {"leftIndent", "left indent", "Left indent in twips."},
    {"rightIndent", "right indent", "Right indent in twips."},
    {"firstIndent", "first-line indent", "First-line indent in twips, relative to the left indent; negative hangs."},
    {"spaceBefore", "space before", "Space before the paragraph in twips."},
    {"spaceAfter", "space after", "Space after the paragraph in twips."},
    {"lineSpacing", "line spacing", "Bit 15 set: exact spacing in twips (low 15 bits); clear: percent of single; 0 unset."},
    {"frameFlags", "frame sides and line", "Frame sides (left, right, top, bottom) and line (single, double)."},
    {"frameWidth", "frame line width", "Frame line width in twips."},
    {"frameDistance", "frame distance", "Distance between frame and text in twips."},
    {"listKind", "list kind", "1 none, 2 bullet, 3 decimal, 4 lower-alpha, 5 upper-alpha, 6 upper-roman, 7 lower-roman; 0 unset."},
    {"listField214", "unnamed list field at 214", "Numbering area; the import writes 1."},
    {"listByte216", "unnamed list byte at 216", "Numbering area; the import writes 0x20 for lists."},
    {"listField217", "unnamed list field at 217", "Numbering area, unaligned; read only by the export's reduction."},
    {"listField219", "unnamed list field at 219", "Numbering area, unaligned; the import writes 1 for numbered lists."},
    {"listField221", "unnamed list field at 221", "Numbering area, unaligned; read only by the export's reduction."},
    {"listField223", "unnamed list field at 223", "Numbering area, unaligned; the import writes 0 for bullets, 0x20 for numbered lists."},
    {"bulletChar", "bullet character", "Bullet character code: 0xB7 disc, 0x6F circle, 0x7F square."},
    {"listField226", "unnamed list field at 226", "Numbering area; the import writes 0xFFFF for bullets."},
    {"nameBytes", "name bytes", "Bytes of the name from offset 274, its zero unit included."},
    {"charMask", "character presence mask", "Which character fields hold a value (the Mask column)."},
    {"paraMask", "paragraph presence mask", "Which paragraph fields hold a value (the Mask column)."},
};

// The result points into FIELD_LABELS, which lasts as long as the program, so a caller may keep it
// and must not free it.
constexpr const FieldLabel* fieldLabel(std::string_view name) {
    for (const FieldLabel& l : FIELD_LABELS)
        if (l.name == name) return &l;
    // An unknown name ends here, so callers must test for null before they read the label.
    return nullptr;
}

}  // namespace qmcss
