// Output validators.
#include "validate.h"

#include "filter/host_record.h"
#include "model/tables.h"

namespace hostkit {

using namespace qm;

namespace {

enum class Form { keyword, length, display };

// The entry forms by tag; false for tags that do not exist.
bool formOf(std::uint32_t tag, Form& form) {
    switch (tag) {
    case TAG_DISPLAY: form = Form::display; return true;
    case TAG_WHITE_SPACE: case TAG_POSITION: case TAG_FLOAT: case TAG_PAGE_BREAK_AFTER: case TAG_PAGE_BREAK_BEFORE:
        form = Form::keyword; return true;
    case TAG_FONT_SIZE: case TAG_MARGIN_ALL: case TAG_MARGIN_LEFT: case TAG_MARGIN_TOP: case TAG_MARGIN_RIGHT:
    case TAG_MARGIN_BOTTOM: case TAG_WIDTH: case TAG_TEXT_INDENT: case TAG_TOP: case TAG_LEFT: case TAG_RIGHT:
    case TAG_BOTTOM: case TAG_HEIGHT:
        form = Form::length; return true;
    default: return false;
    }
}

bool keywordCodeFits(std::uint32_t tag, std::uint32_t code) {
    switch (tag) {
    case TAG_DISPLAY: return code >= HV_INLINE && code <= HV_LIST_ITEM;
    case TAG_WHITE_SPACE: return code >= HV_NORMAL && code <= HV_NOWRAP;
    case TAG_POSITION: return code >= HV_STATIC && code <= HV_FIXED;
    case TAG_FLOAT: return code == HV_RIGHT || code == HV_LEFT;
    default: return code >= HV_RIGHT && code <= HV_AUTO;
    }
}

bool isTableCode(std::uint32_t code) {
    return code == HV_TABLE || code == HV_INLINE_TABLE || code == HV_TABLE_ROW || code == HV_TABLE_CELL;
}

std::string checkEntries(const std::uint8_t* rec, std::size_t from, std::size_t length) {
    std::size_t pos = from;
    while (pos < length) {
        if (length - pos < ENTRY_HEAD_BYTES) return "entry head cut off";
        const std::uint8_t* e = rec + pos;
        std::uint32_t size = loadU32(e), tag = loadU32(e + 4), code = loadU32(e + 8), aux = loadU32(e + 12);
        if (loadU32(e + 16) != 0) return "entryZero is not 0";
        Form form;
        if (!formOf(tag, form)) return "unknown entry tag " + std::to_string(tag);
        if (form == Form::length) {
            if (size != ENTRY_LENGTH_BYTES) return "length entry of size " + std::to_string(size);
            if (code != ENTRY_CODE_TWIPS && code != ENTRY_CODE_NUMBER) return "length entry code " + std::to_string(code);
            if (aux != ENTRY_AUX_LENGTH) return "length entry aux " + std::to_string(aux);
        } else {
            if (aux != 0) return "keyword entry aux " + std::to_string(aux);
            if (!keywordCodeFits(tag, code)) return "keyword entry code " + std::to_string(code) + " for tag " + std::to_string(tag);
            bool cell = form == Form::display && size == ENTRY_TABLE_DISPLAY_BYTES;
            if (size != ENTRY_KEYWORD_BYTES && !cell) return "keyword entry of size " + std::to_string(size);
            if (cell && !isTableCode(code)) return "cell block behind a display entry that is no table kind";
        }
        if (size > length - pos) return "entry runs past the record";
        pos += size;
    }
    return {};
}

}  // namespace

std::string validateImportBlock(const std::uint8_t* data, std::size_t size) {
    if (size < IMPORT_HEADER_BYTES) return "block shorter than its header";
    if (loadU32(data) != size) return "blockSize is not the block's size";
    if (loadU32(data + 4) != IMPORT_HEADER_BYTES) return "recordOffset is not 16";
    if (loadU32(data + 8) != IMPORT_FIXED_VALUE) return "fixedValue is not 100";
    std::uint32_t count = loadU32(data + 12);
    std::size_t pos = IMPORT_HEADER_BYTES;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string where = "record " + std::to_string(i + 1) + ": ";
        if (size - pos < RECORD_FIXED_BYTES) return where + "fixed part runs past the block";
        const std::uint8_t* rec = data + pos;
        std::uint32_t length = loadU32(rec);
        std::uint16_t nameBytes = loadU16(rec + recoff::nameBytes);
        if (length < RECORD_FIXED_BYTES + std::size_t(nameBytes)) return where + "recordLength below 274 + nameBytes";
        if (length > size - pos) return where + "recordLength runs past the block";
        if (nameBytes < 2 || nameBytes % 2 != 0) return where + "nameBytes not even and at least 2";
        if (loadU16(rec + RECORD_FIXED_BYTES + nameBytes - 2) != 0) return where + "name lacks its zero unit";
        std::string fault = checkEntries(rec, RECORD_FIXED_BYTES + nameBytes, length);
        if (!fault.empty()) return where + fault;
        pos += length;
    }
    if (pos != size) return "records do not fill the block exactly";
    return {};
}

std::string validateCssText(std::string_view text) {
    std::size_t pos = 0;
    std::size_t rule = 0;
    auto lineEnd = [&](std::size_t from) { return text.find("\r\n", from); };
    while (pos < text.size()) {
        ++rule;
        std::string where = "rule " + std::to_string(rule) + ": ";
        std::size_t end = lineEnd(pos);
        if (end == std::string_view::npos) return where + "head line does not end in CR LF";
        std::string_view head = text.substr(pos, end - pos);
        if (head.size() < 2 || head.substr(head.size() - 2) != " {") return where + "head does not end in \" {\"";
        pos = end + 2;
        for (;;) {
            end = lineEnd(pos);
            if (end == std::string_view::npos) return where + "line does not end in CR LF";
            std::string_view line = text.substr(pos, end - pos);
            pos = end + 2;
            if (line == "}") break;
            if (line.size() < 4 || line[0] != '\t' || line.back() != ';') return where + "declaration line malformed";
            std::size_t colon = line.find(": ");
            if (colon == std::string_view::npos) return where + "declaration without \": \"";
            std::string_view property = line.substr(1, colon - 1);
            if (propertyIdByName(property) == 0) return where + "unknown property \"" + std::string(property) + "\"";
        }
    }
    return {};
}

}  // namespace hostkit
