// Canonical text forms of what the reader builds, so that a test compares
// a whole result as one string:
//   declarations: "name: value" lines, in list order;
//   selectors:    kind letter and parts, "S:p", "W:*", "D:p|intro" (element
//                 and class), "H:h1|top" (element and identifier);
//   rules:        the selectors, then "{ name: value; ... }", one rule a line.
#pragma once

#include <string>

#include "model/stylesheet.h"

namespace qm::testing {

inline std::string dumpDeclarations(const DeclarationList& list) {
    std::string out;
    for (const auto& d : list) {
        const char* name = propertyNameById(d->propertyId());
        out += name ? name : "?";
        out += ": " + d->value() + "\n";
    }
    return out;
}

inline std::string dumpSelector(const Selector& s) {
    switch (s.kind()) {
    case KIND_SIMPLE: return "S:" + s.text();
    case KIND_WILDCARD: return "W:" + s.text();
    case KIND_DOT: {
        const auto& d = static_cast<const DotSelector&>(s);
        return "D:" + d.element() + "|" + d.className();
    }
    case KIND_HASH: {
        const auto& h = static_cast<const HashSelector&>(s);
        return "H:" + h.element() + "|" + h.idName();
    }
    default: return "?:" + s.text();
    }
}

inline std::string dumpRule(const Rule& rule) {
    std::string out;
    for (const auto& s : rule.selectors) out += dumpSelector(*s) + " ";
    out += "{";
    for (const auto& d : rule.declarations) {
        const char* name = propertyNameById(d->propertyId());
        out += std::string(" ") + (name ? name : "?") + ": " + d->value() + ";";
    }
    return out + " }";
}

inline std::string dumpSheet(const Stylesheet& sheet) {
    std::string out;
    for (const auto& rule : sheet.rules()) out += dumpRule(*rule) + "\n";
    return out;
}

}  // namespace qm::testing
