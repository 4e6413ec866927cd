// The text of a rule's declarations: piece starts made once, numbers
// written in place through the classic-locale formatters (format.h).
#include "export/rule_text.h"

#include <string>
#include <tuple>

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

}  // namespace qm
