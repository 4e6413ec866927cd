// Runs the export the way QM_Export does (through the conversion frame) on
// documents made with the builders, and gathers what the host would see:
// the result code, the handle and count stored (or not), the text. Every
// run also checks what must hold after any call: the document block is
// unlocked and unchanged, and on failure nothing is handed over.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/result.h"
#include "hostkit/doc_builder.h"

namespace qm::test {

using namespace hostkit;  // the host kit: block reader, document builder

struct ExportOutcome {
    ResultCode code = 0;          // what QM_Export would return
    bool handedOver = false;      // a handle was stored through phText
    bool counted = false;         // a count was stored through pcbWritten
    std::uint32_t count = 0;      // the count stored
    std::string text;             // memory: the block without its zero byte; file: the whole file
    std::size_t blockSize = 0;    // memory: memSize of the block handed over
    bool zeroTerminated = false;  // memory: the block's last byte is zero
};

// Memory output from a document block the caller owns.
ExportOutcome exportToMemory(platform::MemHandle document, const void* hostInfo = nullptr);
// Memory output from document bytes.
ExportOutcome exportToMemory(const Bytes& document, const void* hostInfo = nullptr);
ExportOutcome exportToMemory(const DocumentBuilder& document);

// File output into a new file that first holds existing, positioned at
// position before the call; text is then the whole file afterwards.
ExportOutcome exportToFile(const Bytes& document, std::string_view existing = {}, std::uint64_t position = 0);

// The CSS text of one rule: "selector {", each line behind CR LF and a tab
// and followed by ";", then CR LF "}" CR LF.
std::string cssRule(std::string_view selector, std::initializer_list<std::string_view> lines);

// A file name for this test, unique across test programs and processes.
std::string scratchFileName();

}  // namespace qm::test
