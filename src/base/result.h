// Result codes of the exported functions and the exception that carries a
// code from any depth of the work to an entry point.
#pragma once

#include <cstdint>
#include <exception>
#include <type_traits>

#include "qm16_css.h"

namespace qm {

using ResultCode = std::uint16_t;

static_assert(std::is_same_v<ResultCode, QM16_RESULT>, "the result type of the public header");

// The codes are those of the public header (qm16_css.h), where each is
// described for the host.
enum : ResultCode {
    FLT_OK = QM16_FLT_OK,                        // the call succeeded and its outputs are set
    FLT_ERR_INPUT = QM16_FLT_ERR_INPUT,          // the input is missing, empty, unreadable or malformed
    FLT_ERR_MEMORY = QM16_FLT_ERR_MEMORY,        // a global-memory block cannot be allocated, grown or locked
    FLT_ERR_WRITE = QM16_FLT_ERR_WRITE,          // export output cannot be written or has no place to go
    FLT_ERR_GENERAL = QM16_FLT_ERR_GENERAL,      // unusable output pointer, no style sheet, or no code of its own
    FLT_ERR_VERSION = QM16_FLT_ERR_VERSION,      // the document block is newer than format version 1600
    FLT_ERR_STYLENAME = QM16_FLT_ERR_STYLENAME,  // a style name holds a character no selector may hold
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
