// The based-on reduction and the record-to-declaration mapping of the
// export. Field offsets and flag bits are the host's (host_record.h);
// numbers become text through the classic-locale formatters (format.h).
#include "export/mapping.h"

#include <cstring>
#include <vector>

#include "css/text.h"
#include "export/format.h"
#include "filter/result.h"
#include "platform/platform.h"

namespace qm {

namespace {

// The ANSI face name as stored: up to its first zero byte, at most 32 bytes
// when the field is full and has none.
std::string_view faceText(const RecordView& r) {
    const char* face = reinterpret_cast<const char*>(r.faceName());
    const void* zero = std::memchr(face, 0, FACE_NAME_BYTES);
    const std::size_t length = zero ? std::size_t(static_cast<const char*>(zero) - face) : FACE_NAME_BYTES;
    return std::string_view(face, length);
}

// Sets a 16-bit field of child to cleared when it equals the parent's.
// Returns whether it did.
bool clearEqual16(const RecordView& child, const RecordView& parent, std::size_t offset, std::uint16_t cleared) {
    if (child.u16(offset) != parent.u16(offset)) return false;
    child.setU16(offset, cleared);
    return true;
}

bool clearEqual8(const RecordView& child, const RecordView& parent, std::size_t offset) {
    if (child.u8(offset) != parent.u8(offset)) return false;
    child.setU8(offset, 0);
    return true;
}

// Lengths as CSS text. The signed fields go through the common formatter;
// the unsigned ones (frame distance) and a negated font size can leave the
// signed 16-bit range, so they are formatted from the wider value by the
// same rule, twips / 20 in general notation.
std::string points(std::int32_t twips) {
    if (twips >= INT16_MIN && twips <= INT16_MAX) return twipsToPoints(std::int16_t(twips));
    return formatReal(double(twips) / 20.0);
}

// Twips * ppi / 1440 rounded half away from zero, for the unsigned frame
// line width (the common formatter takes signed 16-bit twips).
std::string pixels(std::uint16_t twips, int pixelsPerInch) {
    if (twips <= INT16_MAX) return twipsToPixels(std::int16_t(twips), pixelsPerInch);
    const double x = double(twips) * pixelsPerInch / 1440.0;
    const double rounded = x > 0 ? x + 0.5 : x - 0.5;
    return formatInteger(std::int32_t(rounded));
}

std::string colorText(std::uint32_t color) { return "#" + formatColorHex(color); }

// The value of border-width or padding for the sides in F (frame flags &
// 0xF: 0x1 left, 0x2 right, 0x4 top, 0x8 bottom): value is the width or
// distance of a framed side, unit "px" or "pt".
std::string sideValues(unsigned sides, const std::string& value, const char* unit) {
    const std::string set = value + unit;
    const std::string clear = std::string("0") + unit;
    auto side = [&](bool on) { return on ? set : clear; };
    const bool left = sides & FRAME_LEFT, right = sides & FRAME_RIGHT;
    const bool top = sides & FRAME_TOP, bottom = sides & FRAME_BOTTOM;
    switch (sides) {
    case FRAME_SIDES: return set;
    case FRAME_TOP | FRAME_BOTTOM: return set + " " + clear;
    case FRAME_LEFT | FRAME_RIGHT: return clear + " " + set;
    default: break;
    }
    if (left == right) return side(top) + " " + side(left) + " " + side(bottom);
    return side(top) + " " + side(right) + " " + side(bottom) + " " + side(left);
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

// Collects the declarations of one rule in order.
class RuleDeclarations {
public:
    RuleDeclarations() : list_(StyleFactory::instance().createDeclarationList()) {}
    void add(PropertyId id, std::string_view value) {
        list_->push_back(StyleFactory::instance().createDeclaration(id, value));
    }
    bool empty() const { return list_->empty(); }
    std::unique_ptr<DeclarationList>& list() { return list_; }

private:
    std::unique_ptr<DeclarationList> list_;  // the rule's declarations so far
};

}  // namespace

bool equalsAsciiNoCase(std::u16string_view name, std::string_view ascii) {
    if (name.size() != ascii.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i];
        if (unit >= 0x80 || lowerAscii(char(unit)) != lowerAscii(ascii[i])) return false;
    }
    return true;
}

void reduceAgainstBasedOn(StyleRecords& records, std::size_t index) {
    RecordView child = records.record(index);
    const std::int16_t basedOn = child.basedOn();
    if (basedOn <= 1) return;
    // A number past the end of the table refers to no record.
    if (std::size_t(basedOn) > records.count()) return;
    const std::size_t parentIndex = std::size_t(basedOn) - 1;
    const std::u16string parentName = records.name(parentIndex);
    if (equalsAsciiNoCase(parentName, "body")) return;
    // The parent may be the child itself (a record based on its own
    // number); every comparison reads both before it writes, so that case
    // simply clears everything.
    RecordView parent = records.record(parentIndex);

    if (child.fontHeight() == parent.fontHeight()) {
        child.setFontHeight(0);
        child.clearCharMask(CHAR_SIZE);
    }
    if (faceText(child) == faceText(parent)) {
        std::memset(child.faceNameBytes(), 0, FACE_NAME_BYTES);
        std::memset(child.faceNameWideBytes(), 0, 2 * FACE_NAME_WIDE_UNITS);
        child.clearCharMask(CHAR_FACE);
    }
    if (child.fontWeight() == parent.fontWeight()) {
        child.setFontWeight(0);
        child.clearCharMask(CHAR_WEIGHT);
    }
    if (clearEqual8(child, parent, recoff::italic)) child.clearCharMask(CHAR_ITALIC);
    if (clearEqual8(child, parent, recoff::underline)) child.clearCharMask(CHAR_UNDERLINE);
    if (clearEqual8(child, parent, recoff::strikeOut)) child.clearCharMask(CHAR_STRIKE);
    // An inherited text colour goes back to "no colour", as the background
    // does; storing black instead would make the child state #000000.
    if (child.textColor() == parent.textColor()) {
        child.setTextColor(TEXT_COLOR_UNSET);
        child.clearCharMask(CHAR_TEXT_COLOR);
    }
    if (child.backColor() == parent.backColor()) {
        child.setBackColor(BACK_COLOR_CLEARED);
        child.clearCharMask(CHAR_BACK_COLOR);
    }
    static constexpr std::size_t paragraphFields[] = {
        recoff::paraFlags,   recoff::leftIndent,  recoff::rightIndent, recoff::firstIndent, recoff::spaceBefore,
        recoff::spaceAfter,  recoff::lineSpacing, recoff::frameFlags,  recoff::frameWidth,  recoff::frameDistance,
    };
    for (std::size_t offset : paragraphFields) clearEqual16(child, parent, offset, 0);
    clearEqual16(child, parent, recoff::listKind, LIST_NONE);
    static constexpr std::size_t numberingFields[] = {
        recoff::listField214, recoff::listField217, recoff::listField221, recoff::listField223, recoff::listField226,
    };
    for (std::size_t offset : numberingFields) clearEqual16(child, parent, offset, 0);
    clearEqual8(child, parent, recoff::bulletChar);
    // Single spacing is what a reduced style gets anyway.
    if (child.lineSpacing() == 100) child.setLineSpacing(0);
}

std::string selectorForName(std::u16string_view name) {
    if (name.empty()) return std::string();
    // Names are at most 32767 units (nameBytes is 16-bit), so the count fits.
    const int units = int(name.size());
    const int needed = platform::wideToAnsi(name.data(), units, nullptr, 0);
    if (needed <= 0) raise(FLT_ERR_GENERAL);
    std::string text(std::size_t(needed), '\0');
    const int written = platform::wideToAnsi(name.data(), units, text.data(), needed);
    if (written <= 0) raise(FLT_ERR_GENERAL);
    text.resize(std::size_t(written));
    if (text.find_first_of("#{}/@\\") != std::string::npos) raise(FLT_ERR_STYLENAME);
    for (char& c : text)
        if (c == ' ') c = '_';
    return text;
}

std::unique_ptr<Rule> mapRecord(RecordView r, std::u16string_view name, int pixelsPerInch) {
    const StyleFactory& factory = StyleFactory::instance();
    auto selectors = factory.createSelectorList();
    selectors->push_back(factory.createSimpleSelector(selectorForName(name)));

    const bool paragraph = r.styleKind() == STYLE_PARAGRAPH;
    const std::uint32_t charMask = r.charMask();
    auto present = [&](std::uint32_t bit) { return paragraph || (charMask & bit) != 0; };
    const bool bodyStyle = r.nameBytes() == 10 && name.size() >= 4 && equalsAsciiNoCase(name.substr(0, 4), "body");

    RuleDeclarations out;
    if (paragraph) {
        const std::uint16_t flags = r.paraFlags();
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
        if (!bodyStyle) {
            out.add(PROP_MARGIN, points(r.spaceBefore()) + "pt " + points(r.rightIndent()) + "pt " +
                                     points(r.spaceAfter()) + "pt " + points(r.leftIndent()) + "pt");
            out.add(PROP_TEXT_INDENT, points(r.firstIndent()) + "pt");
        }
        const std::uint16_t spacing = r.lineSpacing();
        if (spacing != 0) {
            if (spacing & 0x8000)
                out.add(PROP_LINE_HEIGHT, points(spacing & 0x7FFF) + "pt");
            else
                out.add(PROP_LINE_HEIGHT, formatInteger(spacing) + "%");
        }
        const unsigned sides = r.frameFlags() & FRAME_SIDES;
        if (sides != 0) {
            out.add(PROP_BORDER_COLOR, "black");
            out.add(PROP_BORDER_STYLE, (r.frameFlags() & FRAME_DOUBLE) ? "double" : "solid");
            out.add(PROP_BORDER_WIDTH, sideValues(sides, pixels(r.frameWidth(), pixelsPerInch), "px"));
            out.add(PROP_PADDING, sideValues(sides, points(r.frameDistance()), "pt"));
        }
        if (r.listKind() != LIST_NONE) {
            out.add(PROP_LIST_STYLE_TYPE, listStyleType(r));
            out.add(PROP_LIST_STYLE_POSITION, r.firstIndent() < 0 ? "outside" : "inside");
        }
    }

    const std::string_view face = faceText(r);
    if (present(CHAR_FACE) && !face.empty()) out.add(PROP_FONT_FAMILY, face);
    if (present(CHAR_SIZE) && r.fontHeight() != 0) out.add(PROP_FONT_SIZE, points(-std::int32_t(r.fontHeight())) + "pt");
    if (present(CHAR_WEIGHT) && r.fontWeight() != 0) out.add(PROP_FONT_WEIGHT, r.fontWeight() == 700 ? "bold" : "normal");
    if (present(CHAR_ITALIC)) out.add(PROP_FONT_STYLE, r.italic() ? "italic" : "normal");

    std::string decoration;
    if (present(CHAR_UNDERLINE) && r.underline()) decoration += "underline ";
    if (present(CHAR_STRIKE) && r.strikeOut()) decoration += "line-through";
    if (decoration.empty() && r.styleKind() == STYLE_CHARACTER && (charMask & (CHAR_UNDERLINE | CHAR_STRIKE)))
        decoration = "none";
    if (!decoration.empty()) out.add(PROP_TEXT_DECORATION, decoration);

    if (present(CHAR_TEXT_COLOR) && r.textColor() != TEXT_COLOR_UNSET) out.add(PROP_COLOR, colorText(r.textColor()));
    const std::uint32_t back = r.backColor();
    if (present(CHAR_BACK_COLOR) && back != BACK_COLOR_CLEARED && back != BACK_COLOR_UNSET)
        out.add(PROP_BACKGROUND_COLOR, colorText(back));

    if (out.empty()) return nullptr;
    return factory.createRule(selectors, out.list());
}

}  // namespace qm
