// Canonical text forms of what the reader puts into a style sheet, so that
// a test compares a whole result as one string:
//   declarations: "name: value" lines, in order;
//   sheet:        one line a name, in the order the names first appear:
//                 "[name]" and " property: value;" for each declaration of
//                 the rules holding it, in rule and declaration order.
#pragma once

#include <string>
#include <string_view>

#include "css/longhand_sink.h"
#include "model/stylesheet.h"

namespace qm::testing {

inline std::string propertyText(PropertyId id) {
    const char* name = propertyNameById(id);
    return name ? name : "?";
}

inline std::string dumpDeclarations(const Stylesheet::Declarations& list) {
    std::string out;
    for (const auto& [id, value] : list) out += propertyText(id) + ": " + std::string(value) + "\n";
    return out;
}

inline std::string dumpSheet(const Stylesheet& sheet) {
    std::string out;
    Stylesheet::Declarations list;
    for (std::size_t i = 0; i < sheet.nameCount(); ++i) {
        out += "[" + std::string(sheet.name(i)) + "]";
        sheet.declarationsFor(i, list);
        for (const auto& [id, value] : list) out += " " + propertyText(id) + ": " + std::string(value) + ";";
        out += "\n";
    }
    return out;
}

// The declarations that the sink calls of f(sink) give, as one rule would
// hold them: pairs of enclosing quotes removed.
template <class F>
std::string dumpSunk(F&& f) {
    Stylesheet sheet;
    sheet.addSelector("x");
    LonghandSink sink(sheet);
    f(sink);
    sheet.endRule();
    Stylesheet::Declarations list;
    sheet.declarationsFor(0, list);
    return dumpDeclarations(list);
}

}  // namespace qm::testing
