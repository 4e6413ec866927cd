// The failures qmcss tells apart, each with its exit status (see --help).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace qmcss {

constexpr int EXIT_TOOL_ERROR = 2;    // usage, a file, its content, a limit
constexpr int EXIT_CHECK_FAILED = 4;  // --check found the filter's output malformed

// A failure of the tool itself (usage, a file, JSON, a limit), as opposed to
// the filter's. The message names the file and, where it applies, the record.
struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The filter's output failed its validator.
struct CheckFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A failure code from the filter, with its message already chosen.
struct FilterFailure {
    std::uint16_t code;
    std::string message;
};

}  // namespace qmcss
