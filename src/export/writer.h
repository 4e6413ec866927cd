// The CSS text writer and its two sinks.
//
// The writer prints rules into a fixed 8000-byte buffer and hands the buffer
// to a sink once it holds 6000 bytes or more after a rule, and once more at
// the end. A piece that does not fit the space left
// makes the buffer go to the sink first; a piece larger than the whole
// buffer goes to the sink directly, so the buffer never overflows and the
// delivered text is the same however it is divided.
//
// The file sink writes at the host file's current position. The memory sink
// keeps the text in a moveable global block that grows geometrically with
// zero-filled bytes (once a few rules are written, towards the size the
// text is heading for) and is cut to the text plus one zero byte at the end.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "export/bounds.h"
#include "export/rule_text.h"
#include "platform/platform.h"

namespace qm {

// Where delivered text goes, in order.
class TextSink {
public:
    virtual ~TextSink() = default;
    // Appends bytes after everything delivered before; raises FilterError.
    virtual void deliver(const char* data, std::uint32_t bytes) = 0;
};

// Writes to the host's file at its current position.
class FileSink : public TextSink {
public:
    explicit FileSink(platform::FileHandle file) : file_(file) {}
    // Raises FLT_ERR_WRITE when the write fails or stores fewer bytes.
    void deliver(const char* data, std::uint32_t bytes) override;

private:
    platform::FileHandle file_;  // the host's open file
};

// Collects the text in a global-memory block for the host.
class MemorySink : public TextSink {
public:
    MemorySink() = default;
    MemorySink(const MemorySink&) = delete;
    MemorySink& operator=(const MemorySink&) = delete;
    // Frees the block unless it was handed over.
    ~MemorySink() override;

    // Allocates the first block: one zero byte. Raises FLT_ERR_MEMORY.
    void open();
    // Raises FLT_ERR_MEMORY when the block cannot be grown or locked; the
    // text delivered before stays in the block.
    void deliver(const char* data, std::uint32_t bytes) override;
    // Cuts the block to the text plus its zero byte. Raises FLT_ERR_MEMORY
    // when that fails; the block is then still owned and freed later.
    void finish();
    // Tells how far the text has come: the rules written so far (the one
    // being written included) of all there are to write. Once enough are,
    // the block grows towards the size that this share of the text
    // projects.
    void setProgress(std::size_t done, std::size_t total) {
        done_ = done;
        total_ = total;
    }
    // Gives the unlocked block up to the caller.
    platform::MemHandle release();

private:
    // The rules written after which growths follow the projection.
    static constexpr std::size_t PROJECTED_GROWTH_RULES = 16;

    platform::MemHandle block_ = nullptr;  // owned until release
    void* data_ = nullptr;                 // the block while locked during a delivery
    std::uint64_t capacity_ = 0;           // bytes asked for the block so far
    std::uint64_t used_ = 0;               // text bytes in the block
    std::size_t done_ = 0;                 // the progress last told
    std::size_t total_ = 0;
};

class TextWriter {
public:
    TextWriter() = default;
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;

    // The sink must be set before anything is written and outlive the writer.
    void setSink(TextSink* sink) { sink_ = sink; }
    // Writes one rule, "selector {", its declarations and "\r\n}\r\n", and
    // hands the buffer to the sink when it holds 6000 bytes or more after
    // it; raises what the sink raises. A rule without declarations is
    // never written.
    void writeRule(std::string_view selector, const RuleText& declarations);
    // Hands the buffered text to the sink and empties the buffer.
    void flush();
    // Bytes handed to the sink so far (buffered text not counted).
    std::uint32_t bytesWritten() const { return written_; }

private:
    void append(std::string_view piece);
    void deliver(const char* data, std::size_t bytes);

    TextSink* sink_ = nullptr;  // file or memory
    std::uint32_t written_ = 0; // bytes already passed to the sink
    std::uint32_t fill_ = 0;    // bytes waiting at the start of buffer_
    std::string head_;          // the head of the rule being written, kept from rule to rule
    std::array<char, exportbounds::TEXT_BUFFER_BYTES> buffer_;  // text not yet delivered, at its start
};

}  // namespace qm
