// The import driver: argument checks, text decoding, the parse, one record
// per distinct selector text (into the record store) and the import output
// block.
//
// The output block (little-endian): u32 blockSize (the whole block, header
// included), u32 recordOffset (16), u32 fixedValue (100), u32 recordCount,
// then the records back to back, each starting with its own recordLength.
// It is allocated moveable and zero-initialised and is exactly blockSize
// bytes long when the host receives it.
#include "import/importer.h"

#include <cstring>
#include <string_view>

#include "base/bytes.h"
#include "base/result.h"
#include "css/kept_text.h"
#include "css/parser.h"
#include "import/limits.h"
#include "import/text_decoding.h"

namespace qm {

namespace {

using namespace importlimits;

// Locks a global block for the lifetime of the object; a block that cannot
// be locked raises 3.
class BlockLock {
public:
    explicit BlockLock(platform::MemHandle h) : h_(h), p_(static_cast<std::uint8_t*>(platform::memLock(h))) {
        if (!p_) raise(FLT_ERR_MEMORY);
    }
    ~BlockLock() { platform::memUnlock(h_); }
    BlockLock(const BlockLock&) = delete;
    BlockLock& operator=(const BlockLock&) = delete;
    std::uint8_t* bytes() const { return p_; }

private:
    platform::MemHandle h_;
    std::uint8_t* p_;
};

}  // namespace

CssImporter::CssImporter(std::uintptr_t, std::uintptr_t, const char* pszText, platform::MemHandle* phStyles,
                         std::uintptr_t, std::uintptr_t)
    : pszText_(pszText), phStyles_(phStyles) {}

CssImporter::~CssImporter() {
    // Every lock is undone where it was taken, so a block still owned here
    // is unlocked and only needs freeing.
    if (block_) platform::memFree(block_);
}

// Checks the output pointer (9) and the text (1), and leaves text_ pointing
// at NUL-terminated ANSI text: the host's own for ANSI text, an owned copy
// for UTF-16 text (either byte order, after its mark) and for UTF-8 text
// (after its mark). Raises 1 when the text is unreadable or cannot be
// converted to the ANSI code page.
void CssImporter::decodeText() {
    if (!phStyles_ || !platform::canRead(phStyles_, sizeof *phStyles_) ||
        !platform::canWrite(phStyles_, sizeof *phStyles_))
        raise(FLT_ERR_GENERAL);

    text_ = decodeCssText(pszText_, ansiText_);
}

void CssImporter::run() {
    decodeText();
    if (parseStyleSheet(text_, sheet_) != 0 || sheet_.isEmpty()) raise(FLT_ERR_GENERAL);
    // The sheet numbers its distinct selector texts in the order in which
    // they first appear among the rules' selectors, which is the order of
    // the records. A text that occurs again would only meet its own name in
    // the name set. What only the reading of rules needed goes before the
    // records are made, and the rest of the sheet before the output block
    // is allocated, so that neither is held beside what comes after it.
    // The memo of mapped records stays until the block is written: the
    // store refers to it.
    sheet_.finishReading();
    resolver_.emplace(sheet_, declarationDispatch());
    for (std::size_t i = 0; i < sheet_.nameCount(); ++i) convertName(i);
    resolver_.reset();
    sheet_.release();
    finishBlock();
    records_.releaseMemo();
}

// Produces the record of one selector text unless its name cannot be
// converted, its UTF-16 name does not fit nameBytes, or an earlier text gave
// the same UTF-16 name.
void CssImporter::convertName(std::size_t index) {
    const std::string_view selectorText = sheet_.name(index);  // followed by a zero byte
    // Every ANSI byte gives at most one UTF-16 unit, so the name fits as many
    // units as the text has bytes, plus the zero unit. A text too long to
    // convert would also be far too long for nameBytes.
    if (selectorText.size() + 1 > MAX_TEXT_UNITS) return;
    const RecordName name = sheet_.hasNonAsciiName() ? widenAnsi(selectorText) : widenAscii(selectorText);
    if (name.units == 0 || 2 * name.units > MAX_NAME_BYTES) return;
    if (isRepeated(name)) return;

    const std::size_t pieceCount = sheet_.piecesOf(index, pieces_);
    const bool known = pieceCount != Stylesheet::NO_PIECES;
    const RecordPieces pieces{std::span<const std::uint32_t>(pieces_.data(), known ? pieceCount : 0), known};
    records_.add(name, pieces, [&](RecordBuilder& out) {
        // Values the resolver read from substitutions lie in its own
        // buffer, which the next name reuses: the cache, which knows texts
        // by where they lie, is not for them.
        const bool substituted = resolver_->resolve(index, values_);
        MapContext ctx(values_, out, wideScratch_, substituted ? nullptr : &valueCache_, resolver_->rootFontPixels());
        mapDeclarations(ctx);
    });
}

// The name converted from the ANSI code page into name_; no units when the
// conversion fails.
RecordName CssImporter::widenAnsi(std::string_view selectorText) {
    const std::size_t capacity = selectorText.size() + 1;
    if (name_.size() < capacity) name_.resize(capacity);
    // The text's bytes and its zero byte: the same as converting up to the
    // zero, without the conversion measuring the text again.
    const int units = platform::ansiToWide(selectorText.data(), static_cast<int>(capacity), name_.data(),
                                           static_cast<int>(capacity));
    if (units <= 0) return RecordName{};
    return RecordName{nullptr, name_.data(), static_cast<std::size_t>(units)};
}

// Allocates the output block with exactly the header and the records,
// unpacks the records into it, writes the header and hands the handle to
// the host. Raises 3 on an allocation or lock failure, with nothing stored
// through phStyles.
void CssImporter::finishBlock() {
    const std::size_t blockSize = IMPORT_HEADER_BYTES + static_cast<std::size_t>(records_.bytes());
    block_ = platform::memAlloc(blockSize);
    if (!block_) raise(FLT_ERR_MEMORY);
    {
        BlockLock lock(block_);
        std::uint8_t* header = lock.bytes();
        storeU32(header, static_cast<std::uint32_t>(blockSize));
        storeU32(header + 4, static_cast<std::uint32_t>(IMPORT_HEADER_BYTES));
        storeU32(header + 8, IMPORT_FIXED_VALUE);
        storeU32(header + 12, records_.count());
        // The block is zero-filled, as the store needs.
        records_.writeTo(header + IMPORT_HEADER_BYTES);
    }
    // The host's pointer may be unaligned.
    std::memcpy(phStyles_, &block_, sizeof block_);
    block_ = nullptr;
}

}  // namespace qm
