// Result codes of the exported functions and the exception that carries a
// code from any depth of the work to an entry point.
#pragma once

#include <cstdint>
#include <exception>

namespace qm {

using ResultCode = std::uint16_t;

enum : ResultCode {
    FLT_OK = 0,              // the call succeeded and its outputs are set
    FLT_ERR_INPUT = 1,       // the input is missing, empty, unreadable or malformed
    FLT_ERR_MEMORY = 3,      // a global-memory block cannot be allocated, grown or locked
    FLT_ERR_WRITE = 5,       // export output cannot be written or has no place to go
    FLT_ERR_GENERAL = 9,     // unusable output pointer, no style sheet, or no code of its own
    FLT_ERR_VERSION = 10,    // the document block is newer than format version 1600
    FLT_ERR_STYLENAME = 11,  // a style name holds a character no selector may hold
};

// Raised by the work; only the entry points turn it into a return value.
class FilterError : public std::exception {
public:
    explicit FilterError(ResultCode code) noexcept : code_(code) {}
    ResultCode code() const noexcept { return code_; }
    const char* what() const noexcept override { return "filter error"; }

private:
    ResultCode code_;
};

[[noreturn]] inline void raise(ResultCode code) { throw FilterError(code); }

}  // namespace qm
