// The declaration dispatch and the shorthand handlers.
//
// Every name and value pair of a declaration block arrives at
// dispatchDeclaration. Longhands go straight to addLonghand; shorthands and
// the two properties whose values need picking apart (font-family,
// text-decoration) go to a handler that splits the value into words and
// sends longhands, each of which is judged on its own by addLonghand. The
// order of the longhands a handler sends is the order of the declarations in
// the rule, and the host records see it. No handler fills in initial values
// for parts a shorthand leaves out, and none reports anything.
#pragma once

#include <string_view>

#include "model/box_side.h"
#include "css/longhand_sink.h"

namespace qm {

// The four longhands of a box family (margin, padding, border-width,
// border-style, border-color), indexed by BoxSide.
struct BoxFamily {
    PropertyId side[4];  // left, top, right, bottom
};

// Looks the property up (any letter case; unknown names are dropped) and
// sends the pair to its handler or to addLonghand. value may end in spaces.
// The same for a property already looked up.
void dispatchDeclaration(LonghandSink& out, PropertyId id, std::string_view value);
inline void dispatchDeclaration(LonghandSink& out, std::string_view name, std::string_view value) {
    dispatchDeclaration(out, propertyIdByName(name), value);
}

// Whether the dispatch keeps no longhand of the property whatever its value
// (an unknown name, a longhand no value of which is accepted, outline), so
// that a reader may skip such a declaration unread.
bool dispatchKeepsNothing(PropertyId id);

// One to four words spread over the four sides; other word counts give
// nothing.
void expandBoxSides(LonghandSink& out, std::string_view value, const BoxFamily& family);
// Widths, styles and colours of all four sides.
void expandBorder(LonghandSink& out, std::string_view value);
// Width, style and colour of one side, one declaration per recognised word.
void expandBorderSide(LonghandSink& out, std::string_view value, BoxSide side);
// Style, variant, weight, size, line height and the first family.
void expandFont(LonghandSink& out, std::string_view value);
// The first member of a family list.
void expandFontFamily(LonghandSink& out, std::string_view value);
// Position and type (keywords as written); images are never accepted.
void expandListStyle(LonghandSink& out, std::string_view value);
// Only the words line-through, underline and none, exactly as written.
void expandTextDecoration(LonghandSink& out, std::string_view value);
// The first colour word becomes background-color; the rest is ignored.
void expandBackground(LonghandSink& out, std::string_view value);

}  // namespace qm
