// The functions each platform puts into the call table (not for callers
// outside src/platform: they call through platform.h).
#pragma once

#include "platform/platform.h"

namespace qm::platform::os {

MemHandle memAlloc(std::size_t bytes);
MemHandle memReAlloc(MemHandle h, std::size_t bytes);
void* memLock(MemHandle h);
bool fileWrite(FileHandle f, const void* data, std::uint32_t bytes, std::uint32_t* written);
bool fileTruncateHere(FileHandle f);
int ansiToWide(const char* src, int srcUnits, char16_t* dst, int dstCapacity);
int wideToAnsi(const char16_t* src, int srcUnits, char* dst, int dstCapacity);
int utf8ToWide(const char* src, int srcUnits, char16_t* dst, int dstCapacity);

}  // namespace qm::platform::os
