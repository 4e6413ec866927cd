// The CSS text writer, the file sink and the memory sink.
#include "export/writer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/result.h"

namespace qm {

namespace eb = exportbounds;

void FileSink::deliver(const char* data, std::uint32_t bytes) {
    std::uint32_t stored = 0;
    if (!platform::fileWrite(file_, data, bytes, &stored) || stored != bytes) raise(FLT_ERR_WRITE);
}

MemorySink::~MemorySink() {
    if (!block_) return;
    if (data_) platform::memUnlock(block_);
    platform::memFree(block_);
}

void MemorySink::open() {
    block_ = platform::memAlloc(1);
    if (!block_) raise(FLT_ERR_MEMORY);
    capacity_ = 1;
    used_ = 0;
}

void MemorySink::deliver(const char* data, std::uint32_t bytes) {
    // The block always holds the text and at least one zero byte after it.
    const std::uint64_t needed = used_ + bytes + 1;
    if (needed > std::uint64_t(eb::MAX_OUTPUT_BYTES) + 1) raise(FLT_ERR_MEMORY);
    if (needed > capacity_) {
        // Every growth copies the whole block, so the block grows towards
        // the size the text is heading for, judged by the share of the rules
        // written, as soon as enough rules are written to judge by; by at
        // least a quarter each time, so that the copying stays linear in the
        // text even when the judgement falls short; and at most eightfold,
        // so that a few unusually long first rules cannot make it ask for far
        // more than the text needs. Before that it doubles.
        std::uint64_t grown = std::max(needed, 2 * capacity_);
        if (done_ >= PROJECTED_GROWTH_RULES && total_ > done_) {
            const std::uint64_t base = std::max(needed, capacity_);
            const std::uint64_t projected = needed * total_ / done_ + needed / 32;
            grown = std::max({needed, capacity_ + capacity_ / 4, std::min(projected, 8 * base)});
        }
        grown = std::min<std::uint64_t>(grown, std::uint64_t(eb::MAX_OUTPUT_BYTES) + 1);
        platform::MemHandle h = platform::memReAlloc(block_, std::size_t(grown));
        if (!h) raise(FLT_ERR_MEMORY);
        block_ = h;
        capacity_ = grown;
    }
    data_ = platform::memLock(block_);
    if (!data_) raise(FLT_ERR_MEMORY);
    std::memcpy(static_cast<char*>(data_) + used_, data, bytes);
    platform::memUnlock(block_);
    data_ = nullptr;
    used_ += bytes;
}

void MemorySink::finish() {
    const std::uint64_t exact = used_ + 1;
    if (capacity_ == exact) return;
    platform::MemHandle h = platform::memReAlloc(block_, std::size_t(exact));
    if (!h) raise(FLT_ERR_MEMORY);
    block_ = h;
    capacity_ = exact;
}

platform::MemHandle MemorySink::release() {
    platform::MemHandle h = block_;
    block_ = nullptr;
    return h;
}

// The pieces go to append one by one, the head, each declaration and the
// tail, so that where the buffer is handed on does not depend on how the
// rule was built.
//
// When the whole rule fits the space left, no piece can make the buffer go
// to the sink, and the pieces, which lie back to back in the rule text, are
// copied in one go.
void TextWriter::writeRule(std::string_view selector, const RuleText& declarations) {
    if (declarations.empty()) return;
    static constexpr std::string_view kOpen = " {", kClose = "\r\n}\r\n";
    const std::string_view body = declarations.text();
    const std::size_t whole = selector.size() + kOpen.size() + body.size() + kClose.size();
    if (whole <= buffer_.size() - fill_) {
        char* out = buffer_.data() + fill_;
        for (std::string_view part : {selector, kOpen, body, kClose}) {
            std::memcpy(out, part.data(), part.size());
            out += part.size();
        }
        fill_ += std::uint32_t(whole);
    } else {
        head_.assign(selector.data(), selector.size());
        head_ += kOpen;
        append(head_);
        for (std::size_t i = 0; i < declarations.size(); ++i) append(declarations.piece(i));
        append(kClose);
    }
    if (fill_ >= eb::FLUSH_THRESHOLD_BYTES) flush();
}

void TextWriter::append(std::string_view piece) {
    if (piece.size() > buffer_.size() - fill_) {
        flush();
        if (piece.size() > buffer_.size()) {
            deliver(piece.data(), piece.size());
            return;
        }
    }
    std::memcpy(buffer_.data() + fill_, piece.data(), piece.size());
    fill_ += std::uint32_t(piece.size());
}

void TextWriter::flush() {
    if (fill_ == 0) return;
    deliver(buffer_.data(), fill_);
    fill_ = 0;
}

// Passes text to the sink and counts it. Raises FLT_ERR_WRITE for text that
// would take the total past what a 32-bit count can report.
void TextWriter::deliver(const char* data, std::size_t bytes) {
    if (bytes > std::size_t(eb::MAX_OUTPUT_BYTES - written_)) raise(FLT_ERR_WRITE);
    sink_->deliver(data, std::uint32_t(bytes));
    written_ += std::uint32_t(bytes);
}

}  // namespace qm
