// Declarations the reader keeps as text for the resolution of names:
// custom properties, and declarations whose value holds var(), which can
// only be read once the custom properties they name are known.
#pragma once

#include <string_view>

#include "css/shorthand.h"
#include "model/custom_properties.h"
#include "model/stylesheet.h"

namespace qm {

// Whether a byte that a property name drops stays in a custom property's
// name ("--a_b" is not "--ab"): "_" and the bytes beyond ASCII.
inline bool keepsInCustomName(char c) { return c == '_' || static_cast<unsigned char>(c) >= 0x80; }

// Whether the pair is a custom property or holds var(): it is then kept as
// text, not dispatched.
bool keptAsText(std::string_view name, std::string_view value);

// Reads one name and value pair into sheet: a custom property (its value
// trimmed) or a declaration of a known property holding var() is kept as
// text; any other pair goes to the dispatch.
void keepDeclaration(Stylesheet& sheet, std::string_view name, std::string_view value);
inline void readDeclaration(Stylesheet& sheet, std::string_view name, std::string_view value) {
    // Most values hold no parenthesis at all, and most names are no custom
    // property's.
    if (value.find('(') == std::string_view::npos && !isCustomPropertyName(name)) {
        LonghandSink out(sheet);
        dispatchDeclaration(out, name, value);
    } else {
        keepDeclaration(sheet, name, value);
    }
}
// The same for a name already looked up: id is the property of name, which
// is known (so no custom property's).
inline void readDeclaration(Stylesheet& sheet, PropertyId id, std::string_view name, std::string_view value) {
    if (value.find('(') == std::string_view::npos) {
        LonghandSink out(sheet);
        dispatchDeclaration(out, id, value);
    } else {
        keepDeclaration(sheet, name, value);
    }
}

// The dispatch, for the substituted text of a declaration kept as text.
const DeclarationExpander& declarationDispatch();

// Reads NUL-terminated narrow CSS text and resolves every name, in the
// order of the import's records, telling observer of each declaration kept
// as text: what it was substituted into and how many longhands that gave,
// or why it could not be. The root scope's own resolution comes first,
// under ResolutionObserver::ROOT. Empty text tells nothing.
void observeResolution(const char* text, ResolutionObserver& observer);

}  // namespace qm
