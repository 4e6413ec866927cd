// The three functions the host calls, declared by the public header
// (include/qm16_css.h), which describes them for the host. In the DLL they
// are exported by name and by ordinal (QM_Import 5, QM_Export 6,
// GetFilterInfo 7) with the standard calling convention; natively they are
// plain functions that the tests and the command-line tool call directly.
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/platform.h"
#include "qm16_css.h"

// The header's C types are the ones the filter works with, so that the
// definitions in exports.cpp match its declarations.
static_assert(std::is_same_v<QM16_UINT_PTR, std::uintptr_t>);
static_assert(std::is_same_v<QM16_UINT, std::uint32_t>);
static_assert(std::is_same_v<QM16_HGLOBAL, qm::platform::MemHandle>);
static_assert(std::is_same_v<QM16_HANDLE, qm::platform::FileHandle>);
