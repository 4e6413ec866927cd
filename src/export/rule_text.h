// The declarations of one rule as text, laid out as the writer prints them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "model/tables.h"

namespace qm {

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
    void putPoints(std::int32_t twips);   // writeTwipsAsPoints
    void putInteger(std::int32_t value);  // writeInteger
    void putColor(std::uint32_t color);   // "#" and writeColorHex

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

}  // namespace qm
