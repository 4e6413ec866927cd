// The based-on reduction and the record-to-declaration mapping of the
// export. Field offsets and flag bits are the host's (host_record.h);
// numbers become text through the classic-locale formatters (format.h).
#include "export/mapping.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <tuple>

#include "base/text.h"
#include "export/format.h"
#include "base/result.h"
#include "model/value.h"
#include "platform/platform.h"

namespace qm {

namespace {

// The ANSI face name as stored: up to its first zero byte, at most 32 bytes
// when the field is full and has none.
template <class Fields>
std::string_view faceText(const Fields& r) {
    const char* face = reinterpret_cast<const char*>(r.faceName());
    const void* zero = std::memchr(face, 0, FACE_NAME_BYTES);
    const std::size_t length = zero ? std::size_t(static_cast<const char*>(zero) - face) : FACE_NAME_BYTES;
    return std::string_view(face, length);
}

// Sets a 16-bit field of child to cleared when it equals the parent's.
// Returns whether it did.
template <class Fields>
bool clearEqual16(const RecordView& child, const Fields& parent, std::size_t offset, std::uint16_t cleared) {
    if (child.u16(offset) != parent.u16(offset)) return false;
    child.setU16(offset, cleared);
    return true;
}

template <class Fields>
bool clearEqual8(const RecordView& child, const Fields& parent, std::size_t offset) {
    if (child.u8(offset) != parent.u8(offset)) return false;
    child.setU8(offset, 0);
    return true;
}

// Twips * ppi / 1440 rounded half away from zero, for the unsigned frame
// line width: the common formatter's integer where the twips fit 16 bits,
// else the same rounding of the wider value.
std::int32_t framePixels(std::uint16_t twips, int pixelsPerInch) {
    if (twips <= INT16_MAX) {
        const double x = static_cast<double>(std::int16_t(twips)) * pixelsPerInch / 1440;
        return saturateToInt32(x > 0 ? x + 0.5 : x - 0.5);
    }
    const double x = double(twips) * pixelsPerInch / 1440.0;
    const double rounded = x > 0 ? x + 0.5 : x - 0.5;
    return std::int32_t(rounded);
}

// The value of border-width or padding for the sides in F (frame flags &
// 0xF: 0x1 left, 0x2 right, 0x4 top, 0x8 bottom): set is the width or
// distance of a framed side with its unit, clear the same unit with 0.
void putSideValues(RuleText& out, unsigned sides, std::string_view set, std::string_view clear) {
    auto side = [&](bool on) { out.put(on ? set : clear); };
    auto space = [&] { out.put(' '); };
    const bool left = sides & FRAME_LEFT, right = sides & FRAME_RIGHT;
    const bool top = sides & FRAME_TOP, bottom = sides & FRAME_BOTTOM;
    switch (sides) {
    case FRAME_SIDES: side(true); return;
    case FRAME_TOP | FRAME_BOTTOM: side(true), space(), side(false); return;
    case FRAME_LEFT | FRAME_RIGHT: side(false), space(), side(true); return;
    default: break;
    }
    if (left == right) {
        side(top), space(), side(left), space(), side(bottom);
        return;
    }
    side(top), space(), side(right), space(), side(bottom), space(), side(left);
}

const char* listStyleType(const RecordView& r) {
    switch (r.listKind()) {
    case LIST_DECIMAL: return "decimal";
    case LIST_LOWER_ALPHA: return "lower-alpha";
    case LIST_UPPER_ALPHA: return "upper-alpha";
    case LIST_UPPER_ROMAN: return "upper-roman";
    case LIST_LOWER_ROMAN: return "lower-roman";
    default: break;
    }
    switch (r.bulletChar()) {
    case BULLET_CIRCLE: return "circle";
    case BULLET_SQUARE: return "square";
    default: return "disc";
    }
}

}  // namespace

bool equalsAsciiNoCase(std::u16string_view name, std::string_view ascii) {
    if (name.size() != ascii.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i];
        if (unit >= 0x80 || lowerAscii(char(unit)) != lowerAscii(ascii[i])) return false;
    }
    return true;
}

namespace {

// Clears in child the values it shares with parent: a RecordView, or the
// ComparedFields kept of a reduced parent.
// Returns the ReducedField bits of the fields it cleared.
template <class Fields>
std::uint32_t reduceFields(const RecordView& child, const Fields& parent) {
    std::uint32_t cleared = 0;
    if (child.fontHeight() == parent.fontHeight()) {
        child.setFontHeight(0);
        child.clearCharMask(CHAR_SIZE);
        cleared |= RF_FONT_SIZE;
    }
    if (faceText(child) == faceText(parent)) {
        std::memset(child.faceNameBytes(), 0, FACE_NAME_BYTES);
        std::memset(child.faceNameWideBytes(), 0, 2 * FACE_NAME_WIDE_UNITS);
        child.clearCharMask(CHAR_FACE);
        cleared |= RF_FACE;
    }
    if (child.fontWeight() == parent.fontWeight()) {
        child.setFontWeight(0);
        child.clearCharMask(CHAR_WEIGHT);
        cleared |= RF_WEIGHT;
    }
    if (clearEqual8(child, parent, recoff::italic)) {
        child.clearCharMask(CHAR_ITALIC);
        cleared |= RF_ITALIC;
    }
    if (clearEqual8(child, parent, recoff::underline)) {
        child.clearCharMask(CHAR_UNDERLINE);
        cleared |= RF_UNDERLINE;
    }
    if (clearEqual8(child, parent, recoff::strikeOut)) {
        child.clearCharMask(CHAR_STRIKE);
        cleared |= RF_STRIKE;
    }
    // An inherited text colour goes back to "no colour", as the background
    // does; storing black instead would make the child state #000000.
    if (child.textColor() == parent.textColor()) {
        child.setTextColor(TEXT_COLOR_UNSET);
        child.clearCharMask(CHAR_TEXT_COLOR);
        cleared |= RF_TEXT_COLOR;
    }
    if (child.backColor() == parent.backColor()) {
        child.setBackColor(BACK_COLOR_CLEARED);
        child.clearCharMask(CHAR_BACK_COLOR);
        cleared |= RF_BACK_COLOR;
    }
    static constexpr struct {
        std::size_t offset;
        std::uint32_t field;
    } paragraphFields[] = {
        {recoff::paraFlags, RF_PARA_FLAGS},     {recoff::leftIndent, RF_LEFT_INDENT},
        {recoff::rightIndent, RF_RIGHT_INDENT}, {recoff::firstIndent, RF_FIRST_INDENT},
        {recoff::spaceBefore, RF_SPACE_BEFORE}, {recoff::spaceAfter, RF_SPACE_AFTER},
        {recoff::lineSpacing, RF_LINE_SPACING}, {recoff::frameFlags, RF_FRAME_FLAGS},
        {recoff::frameWidth, RF_FRAME_WIDTH},   {recoff::frameDistance, RF_FRAME_DISTANCE},
    };
    for (const auto& f : paragraphFields)
        if (clearEqual16(child, parent, f.offset, 0)) cleared |= f.field;
    if (clearEqual16(child, parent, recoff::listKind, LIST_NONE)) cleared |= RF_LIST_KIND;
    static constexpr std::size_t numberingFields[] = {
        recoff::listField214, recoff::listField217, recoff::listField221, recoff::listField223, recoff::listField226,
    };
    bool numbering = true;
    for (std::size_t offset : numberingFields) numbering = clearEqual16(child, parent, offset, 0) && numbering;
    if (numbering) cleared |= RF_NUMBERING;
    if (clearEqual8(child, parent, recoff::bulletChar)) cleared |= RF_BULLET;
    return cleared;
}

}  // namespace

Reduction reduceAgainstBasedOn(StyleRecords& records, std::size_t index, const RecordView& child) {
    Reduction reduction;
    const std::int16_t basedOn = child.basedOn();
    if (basedOn <= 1) return reduction;
    // A number past the end of the table refers to no record.
    if (std::size_t(basedOn) > records.count()) return reduction;
    const std::size_t parentIndex = std::size_t(basedOn) - 1;
    if (records.namedBody(parentIndex)) return reduction;
    reduction.reduced = true;
    std::memcpy(reduction.own.data(), child.bytes(), RECORD_FIXED_BYTES);
    if (parentIndex == index) {
        // A record based on its own number: every comparison reads both
        // before it writes, so this simply clears everything.
        reduction.cleared = reduceFields(child, child);
    } else if (const ComparedFields* reduced = records.reduced(parentIndex)) {
        reduction.cleared = reduceFields(child, *reduced);
    } else {
        // Not reduced (yet): compared as the host stored it.
        reduction.cleared = reduceFields(child, records.storedCopy(parentIndex));
    }
    // Single spacing is what a reduced style gets anyway.
    if (child.lineSpacing() == 100) child.setLineSpacing(0);
    return reduction;
}

// No code page takes more than three bytes for a UTF-16 unit, so the text
// usually converts in one call into room of that size; only when that call
// fails is the room asked for, as the conversion API has it, and the
// conversion made again in exactly that room, with the same result as
// always doing so.
//
// Every ANSI code page turns each unit below 0x80 into the byte of the same
// value, so a name without higher units is narrowed here, with the same
// result as the conversion.
void appendSelectorForName(std::string& out, std::u16string_view name) {
    if (name.empty()) return;
    // What each byte below 0x80 becomes in the selector: itself, '_' for a
    // space, and kRefused for a byte no selector may hold.
    static constexpr unsigned char kRefused = 0xFF;
    static constexpr std::array<unsigned char, 0x80> kNarrow = [] {
        std::array<unsigned char, 0x80> t{};
        for (std::size_t c = 0; c < t.size(); ++c) t[c] = static_cast<unsigned char>(c);
        for (unsigned char c : STYLE_NAME_REFUSED) t[c] = kRefused;
        t[' '] = '_';
        return t;
    }();
    const std::size_t start = out.size();
    char16_t high = 0;
    for (char16_t unit : name) high |= unit;
    if (high < 0x80) {
        out.resize(start + name.size());
        bool refused = false;
        for (std::size_t i = 0; i < name.size(); ++i) {
            const unsigned char c = kNarrow[name[i]];
            refused |= c == kRefused;
            out[start + i] = static_cast<char>(c);
        }
        if (refused) raise(FLT_ERR_STYLENAME);
        return;
    }
    // Names are at most 32767 units (nameBytes is 16-bit), so the counts fit.
    const int units = int(name.size());
    out.resize(start + 3 * name.size());
    int written = platform::wideToAnsi(name.data(), units, out.data() + start, 3 * units);
    if (written <= 0) {
        const int needed = platform::wideToAnsi(name.data(), units, nullptr, 0);
        if (needed <= 0) raise(FLT_ERR_GENERAL);
        out.resize(start + std::size_t(needed));
        written = platform::wideToAnsi(name.data(), units, out.data() + start, needed);
        if (written <= 0) raise(FLT_ERR_GENERAL);
    }
    out.resize(start + std::size_t(written));
    for (std::size_t i = start; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c >= 0x80) continue;
        if (kNarrow[c] == kRefused) raise(FLT_ERR_STYLENAME);
        out[i] = static_cast<char>(kNarrow[c]);
    }
}

namespace {

// The start of every declaration piece, by property. Made once, on first
// use.
struct PieceStarts {
    static_assert(3 + PROPERTY_NAME_MAX_LENGTH + 3 <= std::tuple_size_v<decltype(RuleText::PieceStart::bytes)>,
                  "every piece start fits its slot");
    RuleText::PieceStart start[PROPERTY_COUNT + 1] = {};
    PieceStarts() {
        for (PropertyId id = 1; id <= PROPERTY_COUNT; ++id) {
            std::string text = "\r\n\t";
            text += propertyNameById(id);
            text += id == PROP_FONT_FAMILY ? ": '" : ": ";
            std::memcpy(start[id].bytes.data(), text.data(), text.size());
            start[id].size = text.size();
        }
    }
};

const RuleText::PieceStart* pieceStarts() {
    static const PieceStarts starts;
    return starts.start;
}

}  // namespace

RuleText::RuleText() : starts_(pieceStarts()) {}

void RuleText::putPoints(std::int32_t twips) {
    reserve(NUMBER_TEXT_BYTES);
    size_ = std::size_t(writeTwipsAsPoints(data_.get() + size_, twips) - data_.get());
}

void RuleText::putInteger(std::int32_t value) {
    reserve(NUMBER_TEXT_BYTES);
    size_ = std::size_t(writeInteger(data_.get() + size_, value) - data_.get());
}

void RuleText::putColor(std::uint32_t color) {
    reserve(NUMBER_TEXT_BYTES);
    data_[size_] = '#';
    size_ = std::size_t(writeColorHex(data_.get() + size_ + 1, color) - data_.get());
}

void RuleText::grow(std::size_t more) {
    const std::size_t capacity = std::max({size_ + more, 2 * capacity_, std::size_t(1024)});
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (size_ != 0) std::memcpy(grown.get(), data_.get(), size_);
    data_ = std::move(grown);
    capacity_ = capacity;
}

void mapRecord(RecordView reducedRecord, bool bodyStyle, int pixelsPerInch, RuleText& out,
               const Reduction* reduction) {
    out.clear();
    // Values come from the record's own fields; the reduced record differs
    // from them only in the fields the reduction cleared, whose declarations
    // are left out, and in the single spacing it drops.
    const bool reduced = reduction && reduction->reduced;
    const RecordView r = reduced ? reduction->ownView() : reducedRecord;
    const std::uint32_t cleared = reduced ? reduction->cleared : 0;
    // A declaration is stated unless every field it is made from was cleared.
    auto stated = [&](std::uint32_t fields) { return (cleared & fields) != fields; };
    const bool paragraph = r.styleKind() == STYLE_PARAGRAPH;
    const std::uint32_t charMask = r.charMask();
    auto present = [&](std::uint32_t bit) { return paragraph || (charMask & bit) != 0; };

    if (paragraph) {
        const std::uint16_t flags = r.paraFlags();
        if (stated(RF_PARA_FLAGS)) {
            switch (flags & PF_ALIGN_MASK) {
            case PF_ALIGN_LEFT: out.add(PROP_TEXT_ALIGN, "left"); break;
            case PF_ALIGN_RIGHT: out.add(PROP_TEXT_ALIGN, "right"); break;
            case PF_ALIGN_CENTER: out.add(PROP_TEXT_ALIGN, "center"); break;
            default: out.add(PROP_TEXT_ALIGN, "justify"); break;
            }
            if (flags & PF_KEEP_TOGETHER) out.add(PROP_PAGE_BREAK_INSIDE, "avoid");
            if (flags & PF_KEEP_WITH_NEXT) out.add(PROP_PAGE_BREAK_AFTER, "avoid");
            if (flags & PF_PAGE_BREAK_BEFORE) out.add(PROP_PAGE_BREAK_BEFORE, "always");
            static constexpr struct { std::uint16_t bit; const char* lines; } widowRows[] = {
                {PF_WIDOWS_2, "2"}, {PF_WIDOWS_3, "3"}, {PF_WIDOWS_4, "4"},
            };
            for (const auto& row : widowRows) {
                if (!(flags & row.bit)) continue;
                out.add(PROP_WIDOWS, row.lines);
                out.add(PROP_ORPHANS, row.lines);
            }
        }
        if (!bodyStyle) {
            if (stated(RF_SPACE_BEFORE | RF_RIGHT_INDENT | RF_SPACE_AFTER | RF_LEFT_INDENT)) {
                out.begin(PROP_MARGIN);
                out.putPoints(r.spaceBefore());
                out.put("pt ");
                out.putPoints(r.rightIndent());
                out.put("pt ");
                out.putPoints(r.spaceAfter());
                out.put("pt ");
                out.putPoints(r.leftIndent());
                out.put("pt");
                out.end();
            }
            if (stated(RF_FIRST_INDENT)) {
                out.begin(PROP_TEXT_INDENT);
                out.putPoints(r.firstIndent());
                out.put("pt");
                out.end();
            }
        }
        const std::uint16_t spacing = reducedRecord.lineSpacing();
        if (spacing != 0 && stated(RF_LINE_SPACING)) {
            out.begin(PROP_LINE_HEIGHT);
            if (spacing & 0x8000) {
                out.putPoints(spacing & 0x7FFF);
                out.put("pt");
            } else {
                out.putInteger(spacing);
                out.put('%');
            }
            out.end();
        }
        const unsigned sides = r.frameFlags() & FRAME_SIDES;
        constexpr std::uint32_t frame = RF_FRAME_FLAGS | RF_FRAME_WIDTH | RF_FRAME_DISTANCE;
        if (sides != 0) {
            // Border and padding declarations without a display make a
            // table cell of the style when the CSS is read again; "block"
            // keeps it the framed paragraph it is.
            if (stated(frame)) out.add(PROP_DISPLAY, "block");
            if (stated(RF_FRAME_FLAGS)) {
                out.add(PROP_BORDER_COLOR, "black");
                out.add(PROP_BORDER_STYLE, (r.frameFlags() & FRAME_DOUBLE) ? "double" : "solid");
            }
            // The width and the padding go together: both stay unless the
            // whole frame was cleared.
            char set[NUMBER_TEXT_BYTES + 2];
            if (stated(frame)) {
                char* end = writeInteger(set, framePixels(r.frameWidth(), pixelsPerInch));
                *end++ = 'p';
                *end++ = 'x';
                out.begin(PROP_BORDER_WIDTH);
                putSideValues(out, sides, std::string_view(set, std::size_t(end - set)), "0px");
                out.end();
            }
            if (stated(frame)) {
                char* end = writeTwipsAsPoints(set, r.frameDistance());
                *end++ = 'p';
                *end++ = 't';
                out.begin(PROP_PADDING);
                putSideValues(out, sides, std::string_view(set, std::size_t(end - set)), "0pt");
                out.end();
            }
        }
        // Kind 0 is a list kind never set, which is no list, as 1 is.
        const std::uint16_t kind = r.listKind();
        if (kind != LIST_NONE && kind != 0) {
            const bool numbered = kind >= LIST_DECIMAL && kind <= LIST_LOWER_ROMAN;
            if (stated(RF_LIST_KIND | (numbered ? 0u : std::uint32_t(RF_BULLET)))) out.add(PROP_LIST_STYLE_TYPE, listStyleType(r));
            if (stated(RF_LIST_KIND | RF_FIRST_INDENT))
                out.add(PROP_LIST_STYLE_POSITION, r.firstIndent() < 0 ? "outside" : "inside");
        }
    }

    const std::string_view face = faceText(r);
    if (present(CHAR_FACE) && !face.empty() && stated(RF_FACE)) out.add(PROP_FONT_FAMILY, face);
    if (present(CHAR_SIZE) && r.fontHeight() != 0 && stated(RF_FONT_SIZE)) {
        out.begin(PROP_FONT_SIZE);
        out.putPoints(-std::int32_t(r.fontHeight()));
        out.put("pt");
        out.end();
    }
    if (present(CHAR_WEIGHT) && r.fontWeight() != 0 && stated(RF_WEIGHT))
        out.add(PROP_FONT_WEIGHT, r.fontWeight() == 700 ? "bold" : "normal");
    if (present(CHAR_ITALIC) && stated(RF_ITALIC)) out.add(PROP_FONT_STYLE, r.italic() ? "italic" : "normal");

    if (stated(RF_UNDERLINE | RF_STRIKE)) {
        const bool underline = present(CHAR_UNDERLINE) && r.underline();
        const bool strike = present(CHAR_STRIKE) && r.strikeOut();
        if (underline || strike) {
            out.begin(PROP_TEXT_DECORATION);
            if (underline) out.put("underline ");
            if (strike) out.put("line-through");
            out.end();
        } else if (charMask & (CHAR_UNDERLINE | CHAR_STRIKE)) {
            // A style that states "no decoration" says so in CSS too,
            // paragraph styles as well as character styles: without it the
            // statement would be lost on the way back.
            out.add(PROP_TEXT_DECORATION, "none");
        }
    }

    if (present(CHAR_TEXT_COLOR) && r.textColor() != TEXT_COLOR_UNSET && stated(RF_TEXT_COLOR)) {
        out.begin(PROP_COLOR);
        out.putColor(r.textColor());
        out.end();
    }
    const std::uint32_t back = r.backColor();
    if (present(CHAR_BACK_COLOR) && back != BACK_COLOR_CLEARED && back != BACK_COLOR_UNSET && stated(RF_BACK_COLOR)) {
        out.begin(PROP_BACKGROUND_COLOR);
        out.putColor(back);
        out.end();
    }
}

}  // namespace qm
