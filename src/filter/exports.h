// The three functions the host calls. In the DLL they are exported by name
// and by ordinal (QM_Import 5, QM_Export 6, GetFilterInfo 7) with the
// standard calling convention; natively they are plain functions that the
// tests and the command-line tool call directly.
#pragma once

#include <cstdint>

#include "platform/platform.h"

extern "C" {

// Reads CSS text (ANSI, or UTF-16 with a byte-order mark) into a new block of
// host style records, stored through phStyles on success. The 32-bit values
// reserved1, reserved2, reserved5 and reserved6 are ignored.
std::uint16_t QM_STDCALL QM_Import(std::uintptr_t reserved1, std::uintptr_t reserved2, const char* pszText,
                                   qm::platform::MemHandle* phStyles, std::uintptr_t reserved5,
                                   std::uintptr_t reserved6);

// Writes the styles of the host document block as CSS text, to hFile or, when
// hFile is -1, to a new block stored through phText.
std::uint16_t QM_STDCALL QM_Export(qm::platform::MemHandle hDocument, qm::platform::FileHandle hFile,
                                   qm::platform::MemHandle* phText, const void* pHostInfo,
                                   std::uint32_t* pcbWritten);

// Fills the host's FilterInfo record, at most 56 bytes of it.
void QM_STDCALL GetFilterInfo(void* pInfo);
}
