// The filter's CSS vocabulary: the property names and value keywords it
// knows, each with a small integer identifier. Everything downstream of the
// reader works with these identifiers. The tables are constant data compiled
// into the program; the lookups allocate nothing and may run during static
// initialisation of other modules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qm {

using PropertyId = std::int16_t;  // 1..PROPERTY_COUNT; 0 = unknown; compared as signed 16-bit
using ValueId = int;              // 1..VALUE_COUNT; 0 = unknown keyword

// The vocabularies, one row per entry: X(ENUMERATOR, "name"). A row's
// identifier is its position, counted from 1. The code depends on the order:
// - the export writes a rule's declarations in identifier order, so moving
//   a property row changes the CSS it writes;
// - the per-name resolution indexes by identifier, and the import walks
//   lists of properties in ascending order (import/box.cpp checks them);
// - the shorthands follow the longhands, each after every longhand it covers;
// - keywords: the border styles are the run none .. outset and the numeric
//   font weights the run 100 .. 900; both are tested as ranges.
// A new entry goes at the end of its list (a new longhand before the
// shorthands), never into a run; the checks below the lists say what moved.
#define QM_PROPERTY_LIST(X) \
    X(BACKGROUND_ATTACHMENT, "background-attachment") \
    X(BACKGROUND_COLOR,      "background-color") \
    X(BACKGROUND_IMAGE,      "background-image") \
    X(BACKGROUND_POSITION,   "background-position") \
    X(BACKGROUND_REPEAT,     "background-repeat") \
    X(BORDER_COLLAPSE,       "border-collapse") \
    X(BORDER_SPACING,        "border-spacing") \
    X(BORDER_TOP_COLOR,      "border-top-color") \
    X(BORDER_RIGHT_COLOR,    "border-right-color") \
    X(BORDER_BOTTOM_COLOR,   "border-bottom-color") \
    X(BORDER_LEFT_COLOR,     "border-left-color") \
    X(BORDER_TOP_STYLE,      "border-top-style") \
    X(BORDER_RIGHT_STYLE,    "border-right-style") \
    X(BORDER_BOTTOM_STYLE,   "border-bottom-style") \
    X(BORDER_LEFT_STYLE,     "border-left-style") \
    X(BORDER_TOP_WIDTH,      "border-top-width") \
    X(BORDER_RIGHT_WIDTH,    "border-right-width") \
    X(BORDER_BOTTOM_WIDTH,   "border-bottom-width") \
    X(BORDER_LEFT_WIDTH,     "border-left-width") \
    X(BOTTOM,                "bottom") \
    X(CAPTION_SIDE,          "caption-side") \
    X(CLEAR,                 "clear") \
    X(CLIP,                  "clip") \
    X(COLOR,                 "color") \
    X(CONTENT,               "content") \
    X(COUNTER_INCREMENT,     "counter-increment") \
    X(COUNTER_RESET,         "counter-reset") \
    X(CURSOR,                "cursor") \
    X(DIRECTION,             "direction") \
    X(DISPLAY,               "display") \
    X(EMPTY_CELLS,           "empty-cells") \
    X(FLOAT,                 "float") \
    X(FONT_FAMILY,           "font-family") \
    X(FONT_SIZE,             "font-size") \
    X(FONT_SIZE_ADJUST,      "font-size-adjust") \
    X(FONT_STRETCH,          "font-stretch") \
    X(FONT_STYLE,            "font-style") \
    X(FONT_VARIANT,          "font-variant") \
    X(FONT_WEIGHT,           "font-weight") \
    X(HEIGHT,                "height") \
    X(LEFT,                  "left") \
    X(LETTER_SPACING,        "letter-spacing") \
    X(LINE_HEIGHT,           "line-height") \
    X(LIST_STYLE_IMAGE,      "list-style-image") \
    X(LIST_STYLE_POSITION,   "list-style-position") \
    X(LIST_STYLE_TYPE,       "list-style-type") \
    X(MARGIN_TOP,            "margin-top") \
    X(MARGIN_RIGHT,          "margin-right") \
    X(MARGIN_BOTTOM,         "margin-bottom") \
    X(MARGIN_LEFT,           "margin-left") \
    X(MARKER_OFFSET,         "marker-offset") \
    X(MAX_HEIGHT,            "max-height") \
    X(MAX_WIDTH,             "max-width") \
    X(MIN_HEIGHT,            "min-height") \
    X(MIN_WIDTH,             "min-width") \
    X(ORPHANS,               "orphans") \
    X(OUTLINE_COLOR,         "outline-color") \
    X(OUTLINE_STYLE,         "outline-style") \
    X(OUTLINE_WIDTH,         "outline-width") \
    X(OVERFLOW,              "overflow") \
    X(PADDING_TOP,           "padding-top") \
    X(PADDING_RIGHT,         "padding-right") \
    X(PADDING_BOTTOM,        "padding-bottom") \
    X(PADDING_LEFT,          "padding-left") \
    X(PAGE,                  "page") \
    X(PAGE_BREAK_AFTER,      "page-break-after") \
    X(PAGE_BREAK_BEFORE,     "page-break-before") \
    X(PAGE_BREAK_INSIDE,     "page-break-inside") \
    X(POSITION,              "position") \
    X(QUOTES,                "quotes") \
    X(RIGHT,                 "right") \
    X(SIZE,                  "size") \
    X(TABLE_LAYOUT,          "table-layout") \
    X(TEXT_ALIGN,            "text-align") \
    X(TEXT_DECORATION,       "text-decoration") \
    X(TEXT_DECORATION_COLOR, "text-decoration-color") \
    X(TEXT_INDENT,           "text-indent") \
    X(TEXT_SHADOW,           "text-shadow") \
    X(TEXT_TRANSFORM,        "text-transform") \
    X(TOP,                   "top") \
    X(UNICODE_BIDI,          "unicode-bidi") \
    X(VERTICAL_ALIGN,        "vertical-align") \
    X(VISIBILITY,            "visibility") \
    X(WHITE_SPACE,           "white-space") \
    X(WIDOWS,                "widows") \
    X(WIDTH,                 "width") \
    X(WORD_SPACING,          "word-spacing") \
    X(Z_INDEX,               "z-index") \
    /* shorthands: each after every longhand it covers */ \
    X(BACKGROUND,            "background") \
    X(BORDER,                "border") \
    X(BORDER_COLOR,          "border-color") \
    X(BORDER_STYLE,          "border-style") \
    X(BORDER_TOP,            "border-top") \
    X(BORDER_RIGHT,          "border-right") \
    X(BORDER_BOTTOM,         "border-bottom") \
    X(BORDER_LEFT,           "border-left") \
    X(BORDER_WIDTH,          "border-width") \
    X(FONT,                  "font") \
    X(LIST_STYLE,            "list-style") \
    X(MARGIN,                "margin") \
    X(OUTLINE,               "outline") \
    X(PADDING,               "padding") \
    /* end of the property list */

#define QM_VALUE_LIST(X) \
    X(INHERIT,              "inherit") \
    X(NONE,                 "none") \
    X(HIDDEN,               "hidden") \
    X(DOTTED,               "dotted") \
    X(DASHED,               "dashed") \
    X(SOLID,                "solid") \
    X(DOUBLE,               "double") \
    X(GROOVE,               "groove") \
    X(RIDGE,                "ridge") \
    X(INSET,                "inset") \
    X(OUTSET,               "outset") \
    X(XX_SMALL,             "xx-small") \
    X(X_SMALL,              "x-small") \
    X(SMALL,                "small") \
    X(MEDIUM,               "medium") \
    X(LARGE,                "large") \
    X(X_LARGE,              "x-large") \
    X(XX_LARGE,             "xx-large") \
    X(SMALLER,              "smaller") \
    X(LARGER,               "larger") \
    X(ITALIC,               "italic") \
    X(OBLIQUE,              "oblique") \
    X(SMALL_CAPS,           "small-caps") \
    X(NORMAL,               "normal") \
    X(BOLD,                 "bold") \
    X(BOLDER,               "bolder") \
    X(LIGHTER,              "lighter") \
    X(LIGHT,                "light") \
    X(100,                  "100") \
    X(200,                  "200") \
    X(300,                  "300") \
    X(400,                  "400") \
    X(500,                  "500") \
    X(600,                  "600") \
    X(700,                  "700") \
    X(800,                  "800") \
    X(900,                  "900") \
    X(TRANSPARENT,          "transparent") \
    X(REPEAT,               "repeat") \
    X(REPEAT_X,             "repeat-x") \
    X(REPEAT_Y,             "repeat-y") \
    X(NO_REPEAT,            "no-repeat") \
    X(BASELINE,             "baseline") \
    X(SUB,                  "sub") \
    X(SUPER,                "super") \
    X(TOP,                  "top") \
    X(TEXT_TOP,             "text-top") \
    X(MIDDLE,               "middle") \
    X(BOTTOM,               "bottom") \
    X(TEXT_BOTTOM,          "text-bottom") \
    X(LEFT,                 "left") \
    X(RIGHT,                "right") \
    X(CENTER,               "center") \
    X(JUSTIFY,              "justify") \
    X(KONQ_CENTER,          "-konq-center") \
    X(OUTSIDE,              "outside") \
    X(INSIDE,               "inside") \
    X(DISC,                 "disc") \
    X(CIRCLE,               "circle") \
    X(SQUARE,               "square") \
    X(DECIMAL,              "decimal") \
    X(DECIMAL_LEADING_ZERO, "decimal-leading-zero") \
    X(LOWER_ROMAN,          "lower-roman") \
    X(UPPER_ROMAN,          "upper-roman") \
    X(LOWER_GREEK,          "lower-greek") \
    X(LOWER_ALPHA,          "lower-alpha") \
    X(LOWER_LATIN,          "lower-latin") \
    X(UPPER_ALPHA,          "upper-alpha") \
    X(UPPER_LATIN,          "upper-latin") \
    X(HEBREW,               "hebrew") \
    X(ARMENIAN,             "armenian") \
    X(GEORGIAN,             "georgian") \
    X(CJK_IDEOGRAPHIC,      "cjk-ideographic") \
    X(HIRAGANA,             "hiragana") \
    X(KATAKANA,             "katakana") \
    X(HIRAGANA_IROHA,       "hiragana-iroha") \
    X(KATAKANA_IROHA,       "katakana-iroha") \
    X(INLINE,               "inline") \
    X(BLOCK,                "block") \
    X(LIST_ITEM,            "list-item") \
    X(RUN_IN,               "run-in") \
    X(COMPACT,              "compact") \
    X(MARKER,               "marker") \
    X(TABLE,                "table") \
    X(INLINE_TABLE,         "inline-table") \
    X(TABLE_ROW_GROUP,      "table-row-group") \
    X(TABLE_HEADER_GROUP,   "table-header-group") \
    X(TABLE_FOOTER_GROUP,   "table-footer-group") \
    X(TABLE_ROW,            "table-row") \
    X(TABLE_COLUMN_GROUP,   "table-column-group") \
    X(TABLE_COLUMN,         "table-column") \
    X(TABLE_CELL,           "table-cell") \
    X(TABLE_CAPTION,        "table-caption") \
    X(AUTO,                 "auto") \
    X(CROSSHAIR,            "crosshair") \
    X(DEFAULT,              "default") \
    X(POINTER,              "pointer") \
    X(MOVE,                 "move") \
    X(E_RESIZE,             "e-resize") \
    X(NE_RESIZE,            "ne-resize") \
    X(NW_RESIZE,            "nw-resize") \
    X(N_RESIZE,             "n-resize") \
    X(SE_RESIZE,            "se-resize") \
    X(SW_RESIZE,            "sw-resize") \
    X(S_RESIZE,             "s-resize") \
    X(W_RESIZE,             "w-resize") \
    X(TEXT,                 "text") \
    X(WAIT,                 "wait") \
    X(HELP,                 "help") \
    X(LTR,                  "ltr") \
    X(RTL,                  "rtl") \
    X(CAPITALIZE,           "capitalize") \
    X(UPPERCASE,            "uppercase") \
    X(LOWERCASE,            "lowercase") \
    X(VISIBLE,              "visible") \
    X(COLLAPSE,             "collapse") \
    X(ABOVE,                "above") \
    X(ABSOLUTE,             "absolute") \
    X(ALWAYS,               "always") \
    X(AVOID,                "avoid") \
    X(BELOW,                "below") \
    X(BIDI_OVERRIDE,        "bidi-override") \
    X(BLINK,                "blink") \
    X(BOTH,                 "both") \
    X(CAPTION,              "caption") \
    X(CLOSE_QUOTE,          "close-quote") \
    X(CONDENSED,            "condensed") \
    X(CROP,                 "crop") \
    X(CROSS,                "cross") \
    X(EMBED,                "embed") \
    X(EXPANDED,             "expanded") \
    X(EXTRA_CONDENSED,      "extra-condensed") \
    X(EXTRA_EXPANDED,       "extra-expanded") \
    X(FIXED,                "fixed") \
    X(HAND,                 "hand") \
    X(HIDE,                 "hide") \
    X(HIGHER,               "higher") \
    X(ICON,                 "icon") \
    X(INVERT,               "invert") \
    X(LANDSCAPE,            "landscape") \
    X(LEVEL,                "level") \
    X(LINE_THROUGH,         "line-through") \
    X(LOUD,                 "loud") \
    X(LOWER,                "lower") \
    X(MENU,                 "menu") \
    X(MESSAGE_BOX,          "message-box") \
    X(MIX,                  "mix") \
    X(NARROWER,             "narrower") \
    X(NO_CLOSE_QUOTE,       "no-close-quote") \
    X(NO_OPEN_QUOTE,        "no-open-quote") \
    X(NOWRAP,               "nowrap") \
    X(OPEN_QUOTE,           "open-quote") \
    X(OVERLINE,             "overline") \
    X(PORTRAIT,             "portrait") \
    X(PRE,                  "pre") \
    X(RELATIVE,             "relative") \
    X(SCROLL,               "scroll") \
    X(SEMI_CONDENSED,       "semi-condensed") \
    X(SEMI_EXPANDED,        "semi-expanded") \
    X(SEPARATE,             "separate") \
    X(SHOW,                 "show") \
    X(SMALL_CAPTION,        "small-caption") \
    X(STATIC,               "static") \
    X(STATIC_POSITION,      "static-position") \
    X(STATUS_BAR,           "status-bar") \
    X(THICK,                "thick") \
    X(THIN,                 "thin") \
    X(ULTRA_CONDENSED,      "ultra-condensed") \
    X(ULTRA_EXPANDED,       "ultra-expanded") \
    X(UNDERLINE,            "underline") \
    X(WIDER,                "wider") \
    X(KONQ_NORMAL,          "-konq-normal") \
    X(KONQ_AROUND_FLOATS,   "-konq-around-floats") \
    /* end of the keyword list */

#define QM_VOCABULARY_ENUMERATOR_(prefix, name) prefix##name,
// Turns one row of the property list into one enumerator: X(TOP, "top") becomes PROP_TOP followed
// by a comma. The text is dropped here; tables.cpp runs the same list through a row macro of its
// own to pair text and identifier, so the names and the numbers cannot drift apart. The row's word
// passes through a second macro before it is pasted, so a macro of the same name defined ahead of
// this header would be expanded first and change the enumerator.
#define QM_PROPERTY_ENUMERATOR_(e, text) QM_VOCABULARY_ENUMERATOR_(PROP_, e)
// The prefix keeps the two vocabularies apart. Both enums are unscoped and put their enumerators
// into the namespace itself, and words such as TOP, LEFT and RIGHT stand in both lists: PROP_TOP
// is 80 while VAL_TOP is 46. It also makes identifiers of the numeric weights, since 100 alone
// could not name an enumerator but VAL_100 can.
#define QM_VALUE_ENUMERATOR_(e, text) QM_VOCABULARY_ENUMERATOR_(VAL_, e)
// Ignores both arguments and leaves "+1" for each row, so a list of three rows after a leading 0
// reads 0 +1 +1 +1 and gives 3. The count is thus taken from the list itself and needs no separate
// number kept in step.
#define QM_VOCABULARY_COUNT_(e, text) +1

// The enum has no name and a fixed underlying type, so its enumerators convert to PropertyId
// without a cast and functions can take and return plain PropertyId. The 16-bit type also keeps
// each stored declaration small. Because any 16-bit number fits the type, negative ones included,
// code that indexes by an identifier has to check the range 1..PROPERTY_COUNT first, as
// propertyNameById and StyleValues::has do.
enum : PropertyId {
    // Given explicitly because the numbering of the rows starts from it. The style sheet also
    // stores it as the identifier of a custom property, whose real name is kept in its text; there
    // the kind of the entry, not this value, tells what the entry is.
    PROP_UNKNOWN = 0,  // not a known property
    // No row has a value of its own, so each is one more than the row before:
    // background-attachment is 1, color is 24, z-index is 88, and the shorthands run from 89 to
    // 102 (padding). propertyNameById relies on this when it reads row id - 1 of its table. The
    // bit sets split the same numbers into words of 64: padding-left, 64, is bit 0 of the second
    // word, and background-attachment is bit 1 of the first.
    QM_PROPERTY_LIST(QM_PROPERTY_ENUMERATOR_)
};

// Kept apart from the property enum with a wider type, int. Since both kinds of identifier are
// plain integers, the compiler does not object when one is passed where the other is meant: 24 is
// the property color but the keyword normal. The prefix of the enumerator is what shows the reader
// which is which.
enum : ValueId {
    // StyleValues::valueIdOf gives this for a property that is not set, for an empty value and for
    // a text that is no keyword, such as a length. Code that must tell these cases apart has to
    // ask has or valueTextOf as well. Being zero, it also lets a result be tested as a plain
    // condition.
    VAL_UNKNOWN = 0,  // not a known keyword
    // Numbered like the properties, from 1 in list order: inherit is 1, none is 2, outset is 11,
    // 100 is 29 and 900 is 37. The first keyword being 1 keeps inherit outside the run of border
    // styles, so a range test from none to outset does not take it for a style, though none itself
    // does pass.
    QM_VALUE_LIST(QM_VALUE_ENUMERATOR_)
};

// Both the number of rows and the highest identifier, since counting starts at 1; loops and range
// checks must therefore include it. An array indexed directly by identifier needs one element
// more, as in StyleValues, which has 103 slots for 102 properties. Shorthands are counted too, so
// an identifier within range is not necessarily a longhand. StyleValues keeps its flags in two
// 64-bit words and asserts that this stays below 128.
constexpr PropertyId PROPERTY_COUNT = 0 QM_PROPERTY_LIST(QM_VOCABULARY_COUNT_);
// Like PROPERTY_COUNT, the last valid identifier as well as the count, so 173 is itself a keyword
// and 174 is the first number past the list.
constexpr ValueId VALUE_COUNT = 0 QM_VALUE_LIST(QM_VOCABULARY_COUNT_);

#undef QM_VOCABULARY_COUNT_
#undef QM_VALUE_ENUMERATOR_
#undef QM_PROPERTY_ENUMERATOR_
#undef QM_VOCABULARY_ENUMERATOR_

// Today's identifiers, and the runs tested as ranges.
static_assert(PROPERTY_COUNT == 102 && PROP_Z_INDEX == 88 && PROP_BACKGROUND == 89, "the property list as it stands");
// Adding or removing a keyword stops the build here until the number is changed by hand, a prompt
// to look at where the row went. Only the count is compared: two keywords that trade places
// outside the runs pass unnoticed, although their identifiers change.
static_assert(VALUE_COUNT == 173, "the keyword list as it stands");
// Fixes the ends of both runs: 2 + 9 = 11 for outset and 29 + 8 = 37 for 900. A row added before
// 100 moves VAL_100 to 30 and fails here, and a row added inside a run pushes its end away from
// its start. Within the weights, the distance from VAL_100 gives the hundreds: VAL_400 is 32,
// three steps on. The order inside a run is not checked, so two weights that change places would
// still compile.
static_assert(VAL_NONE == 2 && VAL_OUTSET == VAL_NONE + 9 && VAL_100 == 29 && VAL_900 == VAL_100 + 8,
              "border styles and numeric weights in one run each");

// The longest property name (background-attachment).
constexpr std::size_t PROPERTY_NAME_MAX_LENGTH = 21;

// Property lookup by name: letter case is ignored (A-Z only), white space is
// not removed. Null, empty and unknown names give PROP_UNKNOWN.
PropertyId propertyIdByName(const char* name);
// Refuses names shorter than 3 or longer than 21 bytes before it searches, so "top" and
// "background-attachment" are the extremes that get through. The view need not end in a zero byte,
// so a name can be looked up where it lies in a larger text. Shorthands are found as well:
// "Margin" gives 100. A leading space counts as part of the name, so " color" is unknown, and the
// caller has to trim first. The pointer overload ends here too, after its test for null.
PropertyId propertyIdByName(std::string_view name);

// The name of a property, pointing into constant data; null when no entry
// carries the identifier.
const char* propertyNameById(PropertyId id);

// Keyword lookup: exact and case-sensitive. Unknown keywords give VAL_UNKNOWN.
ValueId valueIdByName(const char* keyword);
// Works on the whole text, so only a value that is a single keyword matches: "bold" gives 25,
// while "Bold" and "bold italic" give 0. Texts outside 3..20 bytes are turned away without a
// search; "decimal-leading-zero", with 20, is the longest accepted. A number written as a weight
// is a keyword here, "400" giving 32, but "12px" passes the length test and is then not found.
// Quotes are not removed, so that has to happen before the call, as Stylesheet::add does when it
// stores a value.
ValueId valueIdByName(std::string_view keyword);

}  // namespace qm
