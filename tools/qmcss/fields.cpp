// The field table of the host style record.
#include "fields.h"

#include "base/host_record.h"

namespace qmcss {

using namespace qm;

// Describes where each style field of a record lies, how wide it is, how it is shown and which
// presence bit guards it, and finds one such description by name. The table is built on the first
// call and shared by every later one; findField searches that same table, so its pointers stay
// valid between calls. Neither function touches record bytes: callers apply the offset, type and
// mask themselves.
const std::vector<FieldInfo>& recordFields() {
    using T = FieldType;
    using U = FieldUnit;
    using M = MaskKind;
    // Two pairs of rows overlap. faceName and faceNameWide are separate bytes under one presence
    // bit, CHAR_FACE. alignment and paraFlags are one 16-bit word under two bits, so writing
    // either must keep the other's part: alignment 2 with flags 0x0003 is stored as 0x8003.
    // Signedness matters too: a fontHeight of -240 read as unsigned would be 65296.
    static const std::vector<FieldInfo> fields = {
        {"fontHeight", recoff::fontHeight, T::s16, U::fontHeight, M::character, CHAR_SIZE},
        {"fontWeight", recoff::fontWeight, T::s16, U::plain, M::character, CHAR_WEIGHT},
        {"italic", recoff::italic, T::u8, U::boolean, M::character, CHAR_ITALIC},
        {"underline", recoff::underline, T::u8, U::boolean, M::character, CHAR_UNDERLINE},
        {"strikeOut", recoff::strikeOut, T::u8, U::boolean, M::character, CHAR_STRIKE},
        {"faceName", recoff::faceName, T::ansi32, U::text, M::character, CHAR_FACE},
        {"faceNameWide", recoff::faceNameWide, T::wide64, U::text, M::character, CHAR_FACE},
        {"textColor", recoff::textColor, T::u32, U::color, M::character, CHAR_TEXT_COLOR},
        {"backColor", recoff::backColor, T::u32, U::color, M::character, CHAR_BACK_COLOR},
        {"alignment", recoff::paraFlags, T::u16, U::alignment, M::paragraph, PARA_ALIGN},
        {"paraFlags", recoff::paraFlags, T::u16, U::paraFlags, M::paragraph, PARA_FLAGS},
        {"leftIndent", recoff::leftIndent, T::s16, U::twips, M::paragraph, PARA_LEFT_INDENT},
        {"rightIndent", recoff::rightIndent, T::s16, U::twips, M::paragraph, PARA_RIGHT_INDENT},
        {"firstIndent", recoff::firstIndent, T::s16, U::twips, M::paragraph, PARA_FIRST_INDENT},
        {"spaceBefore", recoff::spaceBefore, T::s16, U::twips, M::paragraph, PARA_SPACE_BEFORE},
        {"spaceAfter", recoff::spaceAfter, T::s16, U::twips, M::paragraph, PARA_SPACE_AFTER},
        {"lineSpacing", recoff::lineSpacing, T::u16, U::lineSpacing, M::paragraph, PARA_LINE_SPACING},
        {"frameFlags", recoff::frameFlags, T::u16, U::frameFlags, M::paragraph, PARA_FRAME_FLAGS},
        {"frameWidth", recoff::frameWidth, T::u16, U::twips, M::paragraph, PARA_FRAME_WIDTH},
        {"frameDistance", recoff::frameDistance, T::u16, U::twips, M::paragraph, PARA_FRAME_DISTANCE},
        {"listKind", recoff::listKind, T::u16, U::listKind, M::paragraph, PARA_LIST_KIND},
        {"listField214", recoff::listField214, T::u16, U::plain, M::paragraph, PARA_LIST_214},
        {"listByte216", recoff::listByte216, T::u8, U::plain, M::paragraph, PARA_LIST_216},
        {"listField217", recoff::listField217, T::u16, U::plain, M::paragraph, PARA_LIST_217},
        {"listField219", recoff::listField219, T::u16, U::plain, M::paragraph, PARA_LIST_219},
        {"listField221", recoff::listField221, T::u16, U::plain, M::paragraph, PARA_LIST_221},
        {"listField223", recoff::listField223, T::u16, U::plain, M::paragraph, PARA_LIST_223},
        {"bulletChar", recoff::bulletChar, T::u8, U::bullet, M::paragraph, PARA_BULLET},
        {"listField226", recoff::listField226, T::u16, U::plain, M::paragraph, PARA_LIST_226},
    };
    return fields;
}

const FieldInfo* findField(std::string_view name) {
    // The loop variable must stay a reference, since its address is returned; a copy would leave
    // the caller with a dangling pointer.
    for (const FieldInfo& f : recordFields())
        if (f.name == name) return &f;
    // Framing names such as styleKind also end here, although fieldLabel knows them, so a null
    // result does not prove that the record lacks such a field.
    return nullptr;
}

}  // namespace qmcss
