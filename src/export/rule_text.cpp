// The text of a rule's declarations: piece starts made once, numbers
// written in place through the classic-locale formatters (format.h).
#include "export/rule_text.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "export/format.h"

namespace qm {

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

}  // namespace qm
