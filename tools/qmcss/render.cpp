// Rendering of records as text and JSON, and records from JSON.
#include "render.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "base/entry_tags.h"
#include "base/record_fields.h"
#include "hostkit/doc_builder.h"
#include "hostkit/unicode.h"

namespace qmcss {

using namespace qm;
using hostkit::BlockEntry;
using hostkit::BlockRecord;

namespace {

std::string tagName(std::uint32_t tag) {
    const EntryTagInfo* info = entryTagInfo(tag);
    return info ? std::string(info->name) : "unknown";
}

const char* valueCodeName(std::uint32_t code) {
    static const char* const names[] = {
        "inline", "block", "run-in", "compact", "marker", "table", "inline-table", "table-row-group",
        "table-header-group", "table-footer-group", "table-row", "table-column-group", "table-column",
        "table-cell", "table-caption", "none", "hidden", "list-item", nullptr, "normal", "pre", "nowrap",
        "static", "relative", "absolute", "fixed", nullptr, "right", "left", "always", "avoid", "auto"};
    if (code < HV_INLINE || code > HV_AUTO) return "unknown";
    const char* n = names[code - HV_INLINE];
    return n ? n : "unknown";
}

const char* kindName(std::uint16_t kind) {
    return kind == STYLE_PARAGRAPH ? "paragraph" : kind == STYLE_CHARACTER ? "character" : "neither";
}

const char* alignmentName(std::uint16_t flags) {
    switch (flags & PF_ALIGN_MASK) {
    case PF_ALIGN_RIGHT: return "right";
    case PF_ALIGN_CENTER: return "center";
    case PF_ALIGN_JUSTIFY: return "justify";
    default: return "left";
    }
}

std::string joinNames(std::initializer_list<std::pair<bool, const char*>> parts) {
    std::string out;
    for (auto& [on, name] : parts)
        if (on) out += (out.empty() ? "" : ", ") + std::string(name);
    return out.empty() ? "none" : out;
}

std::string paraFlagNames(std::uint16_t f) {
    return joinNames({{(f & PF_KEEP_TOGETHER) != 0, "keep-together"},
                      {(f & PF_KEEP_WITH_NEXT) != 0, "keep-with-next"},
                      {(f & PF_PAGE_BREAK_BEFORE) != 0, "page-break-before"},
                      {(f & PF_WIDOWS_2) != 0, "widows-2"},
                      {(f & PF_WIDOWS_3) != 0, "widows-3"},
                      {(f & PF_WIDOWS_4) != 0, "widows-4"}});
}

std::string frameFlagNames(std::uint16_t f) {
    return joinNames({{(f & FRAME_LEFT) != 0, "left"}, {(f & FRAME_RIGHT) != 0, "right"},
                      {(f & FRAME_TOP) != 0, "top"}, {(f & FRAME_BOTTOM) != 0, "bottom"},
                      {(f & FRAME_SINGLE) != 0, "single"}, {(f & FRAME_DOUBLE) != 0, "double"}});
}

const char* listKindName(std::uint16_t k) {
    static const char* const names[] = {"unset", "none", "bullet", "decimal", "lower-alpha",
                                        "upper-alpha", "upper-roman", "lower-roman"};
    return k < 8 ? names[k] : "unknown";
}

const char* bulletName(std::uint8_t b) {
    return b == BULLET_DISC ? "disc" : b == BULLET_CIRCLE ? "circle" : b == BULLET_SQUARE ? "square" : "other";
}

bool present(RecordView v, const RecordField& f) {
    return ((f.mask == FieldMask::character ? v.charMask() : v.paraMask()) & f.bit) != 0;
}

std::int64_t numberOf(RecordView v, const RecordField& f) {
    switch (f.type) {
    case FieldType::u8: return v.u8(f.offset);
    case FieldType::u16: return v.u16(f.offset);
    case FieldType::s16: return v.s16(f.offset);
    case FieldType::u32: return v.u32(f.offset);
    default: return 0;
    }
}

std::string textOf(RecordView v, const RecordField& f) {
    std::string out;
    if (f.type == FieldType::ansi32) {
        for (std::size_t i = 0; i < FACE_NAME_BYTES && v.u8(f.offset + i); ++i) out.push_back(char(v.u8(f.offset + i)));
        return out;
    }
    std::u16string wide;
    for (std::size_t i = 0; i < FACE_NAME_WIDE_UNITS && v.u16(f.offset + 2 * i); ++i) wide.push_back(char16_t(v.u16(f.offset + 2 * i)));
    return hostkit::toUtf8(wide);
}

// What a person reads for one field's value.
std::string readable(RecordView v, const RecordField& f) {
    std::int64_t n = numberOf(v, f);
    switch (f.meaning) {
    case FieldMeaning::text: return "'" + textOf(v, f) + "'";
    case FieldMeaning::twips: return std::to_string(n) + " twips (" + points(double(n)) + "pt)";
    case FieldMeaning::fontHeight: return std::to_string(n) + " twips (" + points(double(-n)) + "pt)";
    case FieldMeaning::color: return colorHex(std::uint32_t(n));
    case FieldMeaning::paraFlags: return paraFlagNames(std::uint16_t(n));
    case FieldMeaning::alignment: return alignmentName(std::uint16_t(n));
    case FieldMeaning::lineSpacing:
        if (n & 0x8000) return "exactly " + std::to_string(n & 0x7FFF) + " twips (" + points(double(n & 0x7FFF)) + "pt)";
        return std::to_string(n) + "%";
    case FieldMeaning::frameFlags: return frameFlagNames(std::uint16_t(n));
    case FieldMeaning::listKind: return listKindName(std::uint16_t(n));
    case FieldMeaning::bullet: {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", unsigned(n));
        return std::string(bulletName(std::uint8_t(n))) + " (" + hex + ")";
    }
    case FieldMeaning::boolean: return n ? "yes" : "no";
    case FieldMeaning::number: break;
    }
    return std::to_string(n);
}

Json jsonValue(RecordView v, const RecordField& f) {
    switch (f.meaning) {
    case FieldMeaning::text: return textOf(v, f);
    case FieldMeaning::color: return colorHex(std::uint32_t(numberOf(v, f)));
    case FieldMeaning::alignment: return alignmentName(std::uint16_t(numberOf(v, f)));
    case FieldMeaning::paraFlags: return numberOf(v, f) & PF_OTHER_MASK;
    default: return numberOf(v, f);
    }
}

bool isLengthEntry(const BlockEntry& e) { return e.value.has_value(); }

std::string entryText(const BlockEntry& e) {
    std::string out = std::string(tagName(e.tag));
    if (isLengthEntry(e)) {
        if (e.code == ENTRY_CODE_TWIPS)
            return out + " " + std::to_string(*e.value) + " twips (" + points(double(*e.value)) + "pt)";
        return out + " " + std::to_string(*e.value) + (e.tag == TAG_FONT_SIZE || e.tag == TAG_TEXT_INDENT ? "%" : " (number)");
    }
    return out + " " + valueCodeName(e.code);
}

Json cellJson(const CellBlock& c) {
    auto sides = [](const std::uint16_t* s) { return Json{{"left", s[0]}, {"top", s[1]}, {"right", s[2]}, {"bottom", s[3]}}; };
    return Json{{"border", sides(c.cellBorder)}, {"padding", sides(c.cellPadding)}, {"color", colorHex(c.cellColor)},
                {"vAlign", c.cellVAlign == 2 ? "bottom" : "middle"}, {"mask", c.cellMask}};
}

std::string cellText(const CellBlock& c) {
    auto sides = [](const std::uint16_t* s) {
        return "left " + std::to_string(s[0]) + ", top " + std::to_string(s[1]) + ", right " + std::to_string(s[2]) +
               ", bottom " + std::to_string(s[3]) + " twips";
    };
    char mask[16];
    std::snprintf(mask, sizeof mask, "0x%03X", unsigned(c.cellMask));
    return "    cell border    " + sides(c.cellBorder) + "\n    cell padding   " + sides(c.cellPadding) +
           "\n    cell color     " + colorHex(c.cellColor) + (c.cellMask & CELL_COLOR ? "" : " (unset)") +
           "\n    cell v-align   " + (c.cellVAlign == 2 ? "bottom" : "middle") + "\n    cell mask      " + mask + "\n";
}

std::uint32_t parseColorField(const Json& value, const std::string& field) {
    if (value.is_number_unsigned()) return value.get<std::uint32_t>();
    if (value.is_string()) {
        std::string s = value.get<std::string>();
        if (s.size() == 7 && s[0] == '#') {
            unsigned rgb = 0;
            auto [p, ec] = std::from_chars(s.data() + 1, s.data() + 7, rgb, 16);
            if (ec == std::errc() && p == s.data() + 7)
                return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
        }
    }
    throw std::runtime_error("field \"" + field + "\": a colour is \"#RRGGBB\" or a number");
}

}  // namespace

std::string colorHex(std::uint32_t c) {
    char out[8];
    std::snprintf(out, sizeof out, "#%02X%02X%02X", unsigned(c & 0xFF), unsigned((c >> 8) & 0xFF), unsigned((c >> 16) & 0xFF));
    return out;
}

std::string points(double twips) {
    char out[32];
    auto [p, ec] = std::to_chars(out, out + sizeof out, twips / 20.0);
    return std::string(out, ec == std::errc() ? p : out);
}

std::string recordText(BlockRecord& record, std::size_t number) {
    RecordView v = record.view();
    std::string out = "\"" + hostkit::toUtf8(record.nameWide) + "\"  (" + kindName(v.styleKind()) + " style, record " +
                      std::to_string(number) + ", " + std::to_string(record.bytes.size()) + " bytes)\n";
    if (v.basedOn() != 0) out += "    basedOn        " + std::to_string(v.basedOn()) + "\n";
    for (const RecordField& f : RECORD_FIELDS) {
        if (!present(v, f)) continue;
        std::string name(f.name);
        name.resize(15, ' ');
        out += "    " + name + readable(v, f) + "\n";
    }
    for (const BlockEntry& e : record.entries) {
        out += "    entry          " + entryText(e) + "\n";
        if (e.cell) out += cellText(*e.cell);
    }
    return out;
}

Json recordJson(BlockRecord& record, std::size_t number) {
    RecordView v = record.view();
    Json j;
    j["number"] = number;
    j["name"] = hostkit::toUtf8(record.nameWide);
    j["kind"] = v.styleKind();
    j["kindName"] = kindName(v.styleKind());
    j["basedOn"] = v.basedOn();
    j["recordLength"] = v.recordLength();
    j["charMask"] = v.charMask();
    j["paraMask"] = v.paraMask();
    Json fields = Json::object();
    for (const RecordField& f : RECORD_FIELDS)
        if (present(v, f)) fields[std::string(f.name)] = jsonValue(v, f);
    j["fields"] = fields;
    Json entries = Json::array();
    for (const BlockEntry& e : record.entries) {
        Json je{{"tag", e.tag}, {"tagName", tagName(e.tag)}, {"size", e.size}, {"code", e.code}};
        if (e.value) {
            je["unit"] = e.code == ENTRY_CODE_TWIPS ? "twips" : "number";
            je["value"] = *e.value;
        } else {
            je["keyword"] = valueCodeName(e.code);
        }
        if (e.cell) je["cell"] = cellJson(*e.cell);
        entries.push_back(je);
    }
    j["entries"] = entries;
    return j;
}

BlockRecord recordFromJson(const Json& style) {
    if (!style.is_object()) throw std::runtime_error("a style is a JSON object");
    if (!style.contains("name") || !style["name"].is_string()) throw std::runtime_error("a style needs a \"name\" string");
    std::string name = style["name"].get<std::string>();
    std::uint16_t kind = STYLE_PARAGRAPH;
    if (style.contains("kind")) {
        const Json& k = style["kind"];
        if (k == "paragraph") kind = STYLE_PARAGRAPH;
        else if (k == "character") kind = STYLE_CHARACTER;
        else if (k.is_number_integer()) kind = k.get<std::uint16_t>();
        else throw std::runtime_error("style \"" + name + "\": kind is 1, 2, \"paragraph\" or \"character\"");
    }
    std::int16_t basedOn = style.value("basedOn", std::int16_t(0));
    BlockRecord r = hostkit::makeRecord(hostkit::fromUtf8(name), kind, basedOn);
    RecordView v = r.view();
    std::uint32_t charMask = 0, paraMask = 0;
    if (style.contains("fields")) {
        const Json& fields = style["fields"];
        if (!fields.is_object()) throw std::runtime_error("style \"" + name + "\": \"fields\" is an object");
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const RecordField* f = findRecordField(it.key());
            if (!f) throw std::runtime_error("style \"" + name + "\": no field called \"" + it.key() + "\"");
            const Json& value = it.value();
            if (f->meaning == FieldMeaning::text) {
                if (!value.is_string()) throw std::runtime_error("field \"" + it.key() + "\" is a string");
                std::string text = value.get<std::string>();
                if (f->type == FieldType::ansi32) {
                    std::u16string wide = hostkit::fromUtf8(text);
                    std::string ansi = hostkit::narrow(wide);
                    for (std::size_t i = 0; i < FACE_NAME_BYTES && i < ansi.size(); ++i) v.setU8(f->offset + i, std::uint8_t(ansi[i]));
                    if (!fields.contains("faceNameWide"))
                        for (std::size_t i = 0; i < FACE_NAME_WIDE_UNITS && i < wide.size(); ++i) v.setU16(recoff::faceNameWide + 2 * i, wide[i]);
                } else {
                    std::u16string wide = hostkit::fromUtf8(text);
                    for (std::size_t i = 0; i < FACE_NAME_WIDE_UNITS && i < wide.size(); ++i) v.setU16(f->offset + 2 * i, wide[i]);
                }
            } else if (f->meaning == FieldMeaning::color) {
                v.setU32(f->offset, parseColorField(value, it.key()));
            } else if (f->meaning == FieldMeaning::alignment) {
                std::uint16_t bits = 0;
                if (value == "left") bits = PF_ALIGN_LEFT;
                else if (value == "right") bits = PF_ALIGN_RIGHT;
                else if (value == "center") bits = PF_ALIGN_CENTER;
                else if (value == "justify") bits = PF_ALIGN_JUSTIFY;
                else throw std::runtime_error("field \"alignment\" is left, right, center or justify");
                v.setU16(f->offset, std::uint16_t((v.u16(f->offset) & PF_OTHER_MASK) | bits));
            } else {
                if (!value.is_number_integer()) throw std::runtime_error("field \"" + it.key() + "\" is an integer");
                std::int64_t n = value.get<std::int64_t>();
                switch (f->type) {
                case FieldType::u8: v.setU8(f->offset, std::uint8_t(n)); break;
                case FieldType::u16:
                case FieldType::s16:
                    if (f->meaning == FieldMeaning::paraFlags)
                        v.setU16(f->offset, std::uint16_t((v.u16(f->offset) & PF_ALIGN_MASK) | (n & PF_OTHER_MASK)));
                    else
                        v.setU16(f->offset, std::uint16_t(n));
                    break;
                case FieldType::u32: v.setU32(f->offset, std::uint32_t(n)); break;
                default: break;
                }
            }
            (f->mask == FieldMask::character ? charMask : paraMask) |= f->bit;
        }
    }
    v.setCharMask(style.value("charMask", charMask));
    v.setParaMask(style.value("paraMask", paraMask));
    return r;
}

}  // namespace qmcss
