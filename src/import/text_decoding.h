// The CSS text as the host hands it, decoded to the ANSI text the reader
// takes.
#pragma once

#include <string>

namespace qm {

// The NUL-terminated ANSI text of the host's text: text itself for ANSI
// text, or ansi (filled here) for UTF-16 text behind its byte-order mark
// (either byte order) and for UTF-8 text behind its mark or declared by a
// leading @charset "utf-8"; (any letter case, either quote). Characters the
// ANSI code page lacks become its default character. Raises FLT_ERR_INPUT
// when the text is null, empty, unreadable up to its terminating zero, or
// cannot be converted.
const char* decodeCssText(const char* text, std::string& ansi);

}  // namespace qm
