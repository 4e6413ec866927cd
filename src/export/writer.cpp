// The CSS text writer, the file sink and the memory sink.
#include "export/writer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "filter/result.h"
#include "model/tables.h"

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
        // Doubling keeps the copying of a growing block linear in the text.
        const std::uint64_t grown = std::min<std::uint64_t>(std::max(needed, 2 * capacity_),
                                                            std::uint64_t(eb::MAX_OUTPUT_BYTES) + 1);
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

void TextWriter::writeRules(const Stylesheet& sheet) {
    for (const auto& rule : sheet.rules()) {
        writeRule(*rule);
        if (fill_ >= eb::FLUSH_THRESHOLD_BYTES) flush();
    }
}

// One rule: "selector {", then "\r\n\tname: value;" per declaration (the
// font-family value between single quotes), then "\r\n}\r\n".
void TextWriter::writeRule(const Rule& rule) {
    std::string piece;
    if (!rule.selectors.empty() && rule.selectors.front()) piece = rule.selectors.front()->text();
    piece += " {";
    append(piece);
    for (const auto& d : rule.declarations) {
        const char* name = propertyNameById(d->propertyId());
        const bool quoted = d->propertyId() == PROP_FONT_FAMILY;
        piece.assign("\r\n\t");
        piece += name ? name : "";
        piece += quoted ? ": '" : ": ";
        piece += d->value();
        piece += quoted ? "';" : ";";
        append(piece);
    }
    append("\r\n}\r\n");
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
