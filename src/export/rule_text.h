// The declarations of one rule as text, laid out as the writer prints them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <tuple>

#include "export/format.h"
#include "model/tables.h"

namespace qm {

// The declarations of one rule as the writer prints them, one piece each:
// CR LF and a tab, the property name, ": ", the value (the font family's
// between single quotes) and ";". The pieces lie back to back in a buffer
// of fixed size, which holds the most a rule can have: at most
// MAX_DECLARATIONS declarations (the mapping's rows), each of whose values
// is at most MAX_VALUE_BYTES (four numbers with their units and the spaces
// between them, or a face name), so that nothing written needs a check.
class RuleText {
public:
    static constexpr std::size_t MAX_DECLARATIONS = 32;
    static constexpr std::size_t MAX_VALUE_BYTES = 4 * (NUMBER_TEXT_BYTES + 3);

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
        count_ = 0;
    }
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    // All pieces, back to back.
    std::string_view text() const { return std::string_view(data_.data(), size_); }
    std::string_view piece(std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(data_.data() + begin, ends_[i] - begin);
    }

    // A declaration: begin gives where its value goes, the value is
    // written there with the functions of ruletext below, and end takes the
    // end of the value. The value must not start and end with a quote.
    char* begin(PropertyId id) {
        quoted_ = id == PROP_FONT_FAMILY;
        const PieceStart& start = starts_[id];
        char* const at = data_.data() + size_;
        std::memcpy(at, start.bytes.data(), start.bytes.size());
        return at + start.size;
    }
    void end(char* value) {
        if (quoted_) *value++ = '\'';
        *value++ = ';';
        size_ = std::size_t(value - data_.data());
        ends_[count_++] = size_;
    }

private:
    // A piece: its start's slot, the value, the closing quote and ";".
    static constexpr std::size_t MAX_PIECE_BYTES = std::tuple_size_v<decltype(PieceStart::bytes)> + MAX_VALUE_BYTES + 2;
    const PieceStart* starts_;       // by property
    std::size_t size_ = 0;           // bytes in use
    std::size_t count_ = 0;          // declarations written
    bool quoted_ = false;            // the piece being written holds a font family
    std::array<std::size_t, MAX_DECLARATIONS> ends_;         // where each piece ends
    std::array<char, MAX_DECLARATIONS * MAX_PIECE_BYTES> data_;  // every piece, back to back
};

// The writing of a value: each function writes at `at` and returns the end
// of what it wrote. The text goes through a pointer the caller keeps, not
// through the rule's own fill, which any byte written could alias.
namespace ruletext {
inline char* put(char* at, std::string_view text) {
    if (!text.empty()) std::memcpy(at, text.data(), text.size());  // an empty view may hold a null pointer
    return at + text.size();
}
inline char* put(char* at, char c) {
    *at = c;
    return at + 1;
}
inline char* putPoints(char* at, std::int32_t twips) { return writeTwipsAsPoints(at, twips); }
inline char* putInteger(char* at, std::int32_t value) { return writeInteger(at, value); }
inline char* putColor(char* at, std::uint32_t color) {
    *at = '#';
    return writeColorHex(at + 1, color);
}
}  // namespace ruletext

}  // namespace qm
