// Text conversions for host stand-ins: names and face names typed by
// people (ASCII, Latin-1, UTF-8) to the host's UTF-16 and back.
#pragma once

#include <string>
#include <string_view>

namespace hostkit {

// ASCII/Latin-1 to UTF-16 and back, for names typed by people; characters
// above U+00FF become "?" on the way back.
std::u16string widen(const std::string& text);
std::string narrow(const std::u16string& text);

// UTF-8 to UTF-16 and back (invalid input gives U+FFFD).
std::u16string fromUtf8(const std::string& text);
std::string toUtf8(const std::u16string& text);

// Text in the ANSI code page (as the filter reads and stores it) to UTF-8
// and back, through the platform's conversions; characters the code page
// lacks become its default character on the way in.
std::string ansiToUtf8(std::string_view ansi);
std::string utf8ToAnsi(const std::string& utf8);

}  // namespace hostkit
