// From host style records to CSS rules: the based-on reduction, the style
// name as a selector, and the declarations a record's fields give, which
// are written straight into the text of the rule.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "export/document.h"
#include "base/text.h"
#include "base/host_record.h"
#include "model/tables.h"

namespace qm {

// True when a UTF-16 name equals an ASCII text with ASCII letters compared
// without regard to case and every other unit compared exactly.
bool equalsAsciiNoCase(std::u16string_view name, std::string_view ascii);

// The fields the reduction compares, as bits of Reduction::cleared.
enum ReducedField : std::uint32_t {
    RF_FONT_SIZE = 1u << 0,
    RF_FACE = 1u << 1,
    RF_WEIGHT = 1u << 2,
    RF_ITALIC = 1u << 3,
    RF_UNDERLINE = 1u << 4,
    RF_STRIKE = 1u << 5,
    RF_TEXT_COLOR = 1u << 6,
    RF_BACK_COLOR = 1u << 7,
    RF_PARA_FLAGS = 1u << 8,
    RF_LEFT_INDENT = 1u << 9,
    RF_RIGHT_INDENT = 1u << 10,
    RF_FIRST_INDENT = 1u << 11,
    RF_SPACE_BEFORE = 1u << 12,
    RF_SPACE_AFTER = 1u << 13,
    RF_LINE_SPACING = 1u << 14,
    RF_FRAME_FLAGS = 1u << 15,
    RF_FRAME_WIDTH = 1u << 16,
    RF_FRAME_DISTANCE = 1u << 17,
    RF_LIST_KIND = 1u << 18,
    RF_BULLET = 1u << 19,
    RF_NUMBERING = 1u << 20,  // the numbering fields at 214, 217, 221, 223 and 226, all equal
};

// What the reduction of one record did: whether it ran, which fields it
// found equal to the parent's (and cleared, even where both were 0), and
// the record's fixed part as it was before, from which a declaration that
// only some cleared fields go into is written.
struct Reduction {
    bool reduced = false;
    std::uint32_t cleared = 0;  // ReducedField bits
    mutable std::array<std::uint8_t, RECORD_FIXED_BYTES> own{};
    RecordView ownView() const { return RecordView(own.data()); }
};

// Clears in child, the working copy of record index, the values it shares
// with the record it is based on: that record as reduced when its turn has
// come, else as the host stored it. Nothing happens when the based-on
// number is 1 or less, larger than the number of records, or names a style
// called body (in any case). Only the direct parent is compared. Never
// fails. Returns what it did.
Reduction reduceAgainstBasedOn(StyleRecords& records, std::size_t index, const RecordView& child);

// Appends to out the selector text for a style name: the name in the
// system ANSI code page with every space turned into an underscore. Raises
// FLT_ERR_STYLENAME when the text holds "#", "{", "}", "/", "@" or a
// backslash, and FLT_ERR_GENERAL when the name cannot be converted at all.
void appendSelectorForName(std::string& out, std::u16string_view name);

// The declarations of one rule as the writer prints them, one piece each:
// CR LF and a tab, the property name, ": ", the value (the font family's
// between single quotes) and ";". The pieces lie back to back in a buffer
// that is kept from rule to rule.
class RuleText {
public:
    // The start of a declaration's piece: CR LF, a tab, the property name and
    // ": " (": '" for the font family), in a slot of fixed size, so that it
    // is copied in one go.
    struct PieceStart {
        std::array<char, 32> bytes;  // the text, then zeros
        std::size_t size;            // bytes of the text
    };

    RuleText();
    RuleText(const RuleText&) = delete;
    RuleText& operator=(const RuleText&) = delete;

    void clear() {
        size_ = 0;
        ends_.clear();
    }
    bool empty() const { return ends_.empty(); }
    std::size_t size() const { return ends_.size(); }
    // All pieces, back to back.
    std::string_view text() const { return std::string_view(data_.get(), size_); }
    std::string_view piece(std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(data_.get() + begin, ends_[i] - begin);
    }

    // A declaration: begin, then its value with the put functions, then end.
    // The value must not start and end with a quote.
    void begin(PropertyId id) {
        quoted_ = id == PROP_FONT_FAMILY;
        const PieceStart& start = starts_[id];
        reserve(start.bytes.size());
        std::memcpy(data_.get() + size_, start.bytes.data(), start.bytes.size());
        size_ += start.size;
    }
    void end() {
        if (quoted_) put('\'');
        put(';');
        ends_.push_back(size_);
    }
    void put(std::string_view text) {
        if (text.empty()) return;  // an empty view may hold a null pointer
        reserve(text.size());
        std::memcpy(data_.get() + size_, text.data(), text.size());
        size_ += text.size();
    }
    void put(char c) {
        reserve(1);
        data_[size_++] = c;
    }
    void putPoints(std::int32_t twips);   // twips / 20, formatted as formatReal does
    void putInteger(std::int32_t value);  // formatInteger
    void putColor(std::uint32_t color);   // "#" and formatColorHex
    // A declaration whose value is one text, of which one pair of enclosing
    // quotes is dropped, as the style sheet drops it from a declaration.
    void add(PropertyId id, std::string_view value) {
        begin(id);
        put(strippedQuotes(value));
        end();
    }

private:
    void reserve(std::size_t more) {
        if (more > capacity_ - size_) grow(more);
    }
    void grow(std::size_t more);

    const PieceStart* starts_;        // by property
    std::unique_ptr<char[]> data_;    // every piece, back to back
    std::size_t size_ = 0;            // bytes in use
    std::size_t capacity_ = 0;        // bytes data_ holds
    std::vector<std::size_t> ends_;   // where each piece ends
    bool quoted_ = false;             // the piece being written holds a font family
};

// Fills rule with the declarations of one record's fields, in their fixed
// order; rule stays empty when the record gives none. bodyStyle says that
// the record is the body style (its nameBytes is 10 and its name starts
// with body in any case), which has no margin or indent; pixelsPerInch
// converts frame line widths to pixels. For a reduced record, reduction
// says what the reduction cleared: a declaration all of whose fields were
// cleared is left out, and one that only some were is written from the
// record's own values. The frame's colour and style are made from its
// flags; its width and padding from the whole frame (flags, width and
// distance), so they stay while any of those differs.
void mapRecord(RecordView record, bool bodyStyle, int pixelsPerInch, RuleText& rule,
               const Reduction* reduction = nullptr);

}  // namespace qm
