// The import driver: argument checks, text decoding, the parse, one record
// per distinct selector text, the record buffer and the import output
// block.
//
// The output block (little-endian): u32 blockSize (the whole block, header
// included), u32 recordOffset (16), u32 fixedValue (100), u32 recordCount,
// then the records back to back, each starting with its own recordLength.
// It is allocated moveable and zero-initialised and is exactly blockSize
// bytes long when the host receives it.
#include "import/importer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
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

// The most bytes of records an output block can hold.
constexpr std::size_t kRecordRoom = MAX_BLOCK_BYTES - IMPORT_HEADER_BYTES;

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
// converted to the ANSI code page. Then allocates the record buffer.
void CssImporter::decodeText() {
    if (!phStyles_ || !platform::canRead(phStyles_, sizeof *phStyles_) ||
        !platform::canWrite(phStyles_, sizeof *phStyles_))
        raise(FLT_ERR_GENERAL);

    text_ = decodeCssText(pszText_, ansiText_);

    record_ = std::make_unique_for_overwrite<std::uint8_t[]>(RECORD_BUFFER_BYTES);
    recordCapacity_ = RECORD_BUFFER_BYTES;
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
    memo_.release();
}

// Produces the record of one selector text unless an earlier text gave the
// same UTF-16 name, its name cannot be converted, or its UTF-16 name does
// not fit nameBytes.
void CssImporter::convertName(std::size_t index) {
    const std::string_view selectorText = sheet_.name(index);  // followed by a zero byte
    // Every ANSI byte gives at most one UTF-16 unit, so the name fits as many
    // units as the text has bytes, plus the zero unit. A text too long to
    // convert would also be far too long for nameBytes.
    const std::size_t capacity = selectorText.size() + 1;
    if (capacity > MAX_TEXT_UNITS) return;
    // Every ANSI code page turns each byte below 0x80 into the unit of the
    // same value, so names without higher bytes are widened straight into
    // the record.
    const bool narrow = !sheet_.hasNonAsciiName();
    if (narrow) {
        nameUnits_ = capacity;
    } else {
        if (name_.size() < capacity) name_.resize(capacity);
        // The text's bytes and its zero byte: the same as converting up to
        // the zero, without the conversion measuring the text again.
        const int units = platform::ansiToWide(selectorText.data(), static_cast<int>(capacity), name_.data(),
                                               static_cast<int>(capacity));
        if (units <= 0) return;
        nameUnits_ = static_cast<std::size_t>(units);
    }
    if (2 * nameUnits_ > MAX_NAME_BYTES) return;
    // The zero unit ends every name, so the names compare equal exactly when
    // their units in front of it do. Distinct selector texts can only give
    // the same name through bytes of 0x80 and more: every ANSI code page
    // turns each byte below 0x80 into a unit of its own. Without such bytes
    // in any name, the set would never find one.
    if (!narrow && names_.insert(std::u16string_view(name_.data(), nameUnits_ - 1))) return;

    beginRecord(narrow ? selectorText.data() : nullptr);
    const std::size_t entriesFrom = recordBytes_;
    RecordMemo::Probe probe;
    // A name without pieces has no declarations: no values, so the mapping
    // would write nothing, and nothing to remember.
    const std::size_t pieceCount = sheet_.piecesOf(index, pieces_);
    const bool keyed = pieceCount != Stylesheet::NO_PIECES && pieceCount != 0;
    const std::span<const std::uint32_t> key(pieces_.data(), keyed ? pieceCount : 0);
    if (keyed) probe = memo_.find(key);
    if (pieceCount == 0) {
        // The record keeps the fixed part beginRecord gave it.
    } else if (memo_.kept(probe)) {
        // An earlier name had the same declarations: the record is that
        // one's but for the name, which is in place already, and is kept
        // as a reference to the memo.
        const std::size_t n = recordBytes_ + memo_.entries(probe).size();
        requireBlockRoom(n);
        packed_.addShared(memo_.shared(probe), record_.get() + RECORD_FIXED_BYTES, recordBytes_ - RECORD_FIXED_BYTES, n);
        return;
    } else {
        // Values the resolver read from substitutions lie in its own
        // buffer, which the next name reuses: the cache, which knows texts
        // by where they lie, is not for them.
        const bool substituted = resolver_->resolve(index, values_);
        MapContext ctx(sheet_, index, values_, *this, wideScratch_, substituted ? nullptr : &valueCache_,
                       resolver_->rootFontPixels());
        mapDeclarations(ctx);
        if (probe.key == RecordMemo::NONE)
            memo_.note(probe, key);
        else
            memo_.keep(probe, fixed_.bytes.data(), record_.get() + entriesFrom, recordBytes_ - entriesFrom);
    }
    // Only now are recordLength and the other fixed fields final.
    std::memcpy(record_.get(), fixed_.bytes.data(), RECORD_FIXED_BYTES);
    keepRecord();
}

// The name is the nameUnits_ bytes at narrow, each widened to its unit,
// or without narrow the units in name_.
void CssImporter::beginRecord(const char* narrow) {
    ++recordCount_;
    recordBytes_ = 0;

    fixed_.clear();
    RecordView rec = fixed_.view();
    rec.setTextColor(TEXT_COLOR_UNSET);
    rec.setBackColor(BACK_COLOR_UNSET);
    rec.setNameBytes(static_cast<std::uint16_t>(2 * nameUnits_));

    // The fixed part's place; convertName copies the finished part there.
    appendSpace(RECORD_FIXED_BYTES);
    std::uint8_t* out = appendSpace(2 * nameUnits_);
    if (narrow) {
        std::size_t i = 0;
        if constexpr (std::endian::native == std::endian::little) {
            // Four bytes at a step, each spread to the low byte of its unit.
            for (; i + 4 <= nameUnits_; i += 4) {
                std::uint64_t units = load32(narrow + i);
                units = (units | units << 16) & 0x0000FFFF0000FFFFull;
                units = (units | units << 8) & 0x00FF00FF00FF00FFull;
                std::memcpy(out + 2 * i, &units, 8);
            }
        }
        for (; i < nameUnits_; ++i) {
            out[2 * i] = static_cast<std::uint8_t>(narrow[i]);
            out[2 * i + 1] = 0;
        }
    } else {
        for (std::size_t i = 0; i < nameUnits_; ++i) storeU16(out + 2 * i, static_cast<std::uint16_t>(name_[i]));
    }
}

void CssImporter::appendBytes(const std::uint8_t* data, std::size_t n) {
    std::uint8_t* out = appendSpace(n);
    std::memcpy(out, data, n);
}

// Makes room for n more bytes of the current record and counts them in its
// recordLength; returns where they go.
std::uint8_t* CssImporter::appendSpace(std::size_t n) {
    // The buffer keeps eight bytes behind the record for its padding.
    if (n > recordCapacity_ - 8 - recordBytes_) growRecord(n);
    // A record is at most the fixed part, a name within MAX_NAME_BYTES and
    // a few dozen entries, so its length always fits the u32.
    RecordView rec = fixed_.view();
    rec.setRecordLength(rec.recordLength() + static_cast<std::uint32_t>(n));
    std::uint8_t* out = record_.get() + recordBytes_;
    recordBytes_ += n;
    return out;
}

// Raises 3 unless the output block could hold the records kept so far and
// bytes more.
void CssImporter::requireBlockRoom(std::uint64_t bytes) const {
    if (packed_.bytes() > kRecordRoom || bytes > kRecordRoom - packed_.bytes()) raise(FLT_ERR_MEMORY);
}

// Makes the record buffer hold n more bytes: twice what it must hold.
// Raises 3 when the output block could not hold the records; allocation
// failure raises std::bad_alloc. The record is unchanged either way.
void CssImporter::growRecord(std::size_t n) {
    const std::uint64_t needed = std::uint64_t(recordBytes_) + n;
    requireBlockRoom(needed);
    const std::size_t capacity = static_cast<std::size_t>(std::min<std::uint64_t>(2 * needed, kRecordRoom) + 8);
    std::unique_ptr<std::uint8_t[]> grown = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    std::memcpy(grown.get(), record_.get(), recordBytes_);
    record_ = std::move(grown);
    recordCapacity_ = capacity;
}

// Puts the finished record with the others. Raises 3 when the output block
// could not hold it; allocation failure raises std::bad_alloc.
void CssImporter::keepRecord() {
    requireBlockRoom(recordBytes_);
    std::memset(record_.get() + recordBytes_, 0, 8);  // the padding the store reads
    packed_.add(record_.get(), recordBytes_);
}

// Allocates the output block with exactly the header and the records,
// unpacks the records into it, writes the header and hands the handle to
// the host. Raises 3 on an allocation or lock failure, with nothing stored
// through phStyles.
void CssImporter::finishBlock() {
    const std::size_t blockSize = IMPORT_HEADER_BYTES + static_cast<std::size_t>(packed_.bytes());
    block_ = platform::memAlloc(blockSize);
    if (!block_) raise(FLT_ERR_MEMORY);
    {
        BlockLock lock(block_);
        std::uint8_t* header = lock.bytes();
        storeU32(header, static_cast<std::uint32_t>(blockSize));
        storeU32(header + 4, static_cast<std::uint32_t>(IMPORT_HEADER_BYTES));
        storeU32(header + 8, IMPORT_FIXED_VALUE);
        storeU32(header + 12, recordCount_);
        // The block is zero-filled, as the store needs.
        packed_.unpackInto(header + IMPORT_HEADER_BYTES, &memo_);
    }
    // The host's pointer may be unaligned.
    std::memcpy(phStyles_, &block_, sizeof block_);
    block_ = nullptr;
}

}  // namespace qm
