// CssExporter: the work object behind QM_Export, for one call.
//
// It opens and checks the host document block, walks to its style table,
// reduces each exported style against the style it is based on, maps it to
// one CSS rule, writes the rules as CSS text to the host's file or to a new
// global-memory block, and hands the block and the byte count to the host.
// It owns everything it makes; the destructor releases what is left (the
// document lock, an output block not handed over).
//
// The rules are written as they are made, each straight into the writer's
// buffer. Only the style names can make an export fail, so they are all
// turned into selectors first: a name that fails does so before any text
// reaches the file or the block, whichever record it belongs to.
#pragma once

#include <cstdint>

#include "export/document.h"
#include "export/writer.h"
#include "platform/platform.h"

namespace qm {

class CssExporter {
public:
    CssExporter(platform::MemHandle hDocument, platform::FileHandle hFile, platform::MemHandle* phText,
                const void* pHostInfo, std::uint32_t* pcbWritten);
    ~CssExporter();
    CssExporter(const CssExporter&) = delete;
    CssExporter& operator=(const CssExporter&) = delete;

    // Performs the whole export; raises FilterError on failure.
    void run();

private:
    void open();
    void writeStyles();
    bool memoryOutput() const { return file_ == platform::memoryOutputHandle(); }

    platform::MemHandle document_;     // hDocument, the host document block
    platform::FileHandle file_;        // hFile, or -1 for memory output
    platform::MemHandle* textHandle_;  // phText, where the memory block goes; may be null
    const void* hostInfo_;             // pHostInfo, null when not readable; never read
    std::uint32_t* byteCount_;         // pcbWritten, where the count goes; may be null
    DocumentHeader header_;            // the block's first 14 bytes
    const std::uint8_t* documentData_ = nullptr;  // the locked document block, null while unlocked
    std::size_t documentSize_ = 0;     // bytes in the document block
    int pixelsPerInch_ = 0;            // the screen's horizontal resolution
    FileSink fileSink_;                // file output
    MemorySink memorySink_;            // memory output: the output block until handed over
    TextWriter writer_;                // the text buffer, its fill and the bytes written
};

}  // namespace qm
