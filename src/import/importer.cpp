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
#include "base/text.h"
#include "css/parser.h"
#include "import/limits.h"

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

// Counts the 16-bit units in front of the first zero unit of host text,
// checking that every byte read, the zero unit included, is readable.
// Returns false when the text is unreadable before its zero unit, or longer
// than the conversions can take. The check goes a memory page at a time
// where it can and falls back to exactly the bytes needed, so it reads no
// byte past the zero unit and costs time linear in the text.
bool countWideUnits(const std::uint8_t* text, std::size_t& units) {
    std::size_t checked = 0;  // bytes from text known to be readable
    for (std::size_t i = 0;; ++i) {
        const std::size_t need = 2 * i + 2;
        while (checked < need) {
            const auto address = reinterpret_cast<std::uintptr_t>(text + checked);
            const std::size_t toBoundary = READ_CHECK_SPAN - address % READ_CHECK_SPAN;
            if (toBoundary >= need - checked && platform::canRead(text + checked, toBoundary))
                checked += toBoundary;
            else if (platform::canRead(text + checked, need - checked))
                checked = need;
            else
                return false;
        }
        if (text[2 * i] == 0 && text[2 * i + 1] == 0) {
            units = i;
            return true;
        }
        // The units behind the mark and the zero unit must fit an int.
        if (i + 1 >= MAX_TEXT_UNITS) return false;
    }
}

}  // namespace

CssImporter::CssImporter(std::uintptr_t, std::uintptr_t, const char* pszText, platform::MemHandle* phStyles,
                         std::uintptr_t, std::uintptr_t)
    : pszText_(pszText), phStyles_(phStyles) {}

CssImporter::~CssImporter() {
    // Every lock is undone where it was taken, so a block still owned here
    // is unlocked and only needs freeing.
    if (block_) platform::memFree(block_);
}

namespace {

// Whether a text readable up to its zero byte begins with the rule that
// declares it UTF-8: @charset "utf-8"; in any letter case, with either
// quote. Nothing may stand in front of it, as CSS requires of that rule.
bool declaresUtf8(const char* text) {
    static constexpr std::string_view kHead = "@charset ", kName = "utf-8";
    std::size_t i = 0;
    for (char c : kHead)
        if (lowerAscii(text[i++]) != c) return false;
    const char quote = text[i++];
    if (quote != '"' && quote != '\'') return false;
    for (char c : kName)
        if (lowerAscii(text[i++]) != c) return false;
    return text[i] == quote && text[i + 1] == ';';
}

}  // namespace

// Checks the output pointer (9) and the text (1), and leaves text_ pointing
// at NUL-terminated ANSI text: the host's own for ANSI text, an owned copy
// for UTF-16 text (either byte order, after its mark) and for UTF-8 text
// (after its mark). Raises 1 when the text is unreadable or cannot be
// converted to the ANSI code page. Then allocates the record buffer.
void CssImporter::decodeText() {
    if (!phStyles_ || !platform::canRead(phStyles_, sizeof *phStyles_) ||
        !platform::canWrite(phStyles_, sizeof *phStyles_))
        raise(FLT_ERR_GENERAL);
    if (!pszText_ || !platform::canRead(pszText_, 1) || pszText_[0] == '\0') raise(FLT_ERR_INPUT);

    // A text with a non-zero first byte has at least two bytes, whichever
    // form it has.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(pszText_);
    if (!platform::canRead(bytes, 2)) raise(FLT_ERR_INPUT);
    const std::uint16_t first = loadU16(bytes);
    if (first == 0xFEFF || first == 0xFFFE) {
        decodeUtf16(bytes, first == 0xFFFE);
    } else {
        if (!platform::canReadString(pszText_)) raise(FLT_ERR_INPUT);
        if (bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
            decodeUtf8(pszText_ + 3);
        else if (declaresUtf8(pszText_))
            decodeUtf8(pszText_);  // the rule itself is an at-rule statement, which the reader drops
        else
            text_ = pszText_;
    }

    record_ = std::make_unique_for_overwrite<std::uint8_t[]>(RECORD_BUFFER_BYTES);
    recordCapacity_ = RECORD_BUFFER_BYTES;
}

// UTF-16 text from its mark on: the units behind the mark, and the zero
// unit, go to the ANSI code page. Big-endian units are swapped on the way.
void CssImporter::decodeUtf16(const std::uint8_t* text, bool bigEndian) {
    std::size_t n = 0;  // units before the zero unit, the mark included
    if (!countWideUnits(text, n) || n == 0) raise(FLT_ERR_INPUT);
    // The n - 1 units of text behind the mark and the zero unit. The copy
    // also keeps the conversion off the host's possibly unaligned memory.
    std::u16string units(n, u'\0');
    for (std::size_t i = 1; i < n; ++i) {
        const std::uint8_t* u = text + 2 * i;
        units[i - 1] = static_cast<char16_t>(bigEndian ? (u[0] << 8 | u[1]) : (u[0] | u[1] << 8));
    }
    convertToAnsi(units.data(), n);
}

// UTF-8 text (behind its mark, or declared by its first rule), taken the
// way of UTF-16 text: into the ANSI code page, characters it lacks becoming
// its default character. Bytes below 0x80 are the same characters in UTF-8
// and in every ANSI code page, and never part of a longer sequence, so only
// the runs of other bytes go through the conversions; a text with none is
// parsed where it stands. Raises 1 when a conversion fails. The text is
// known to be readable up to its zero byte.
void CssImporter::decodeUtf8(const char* text) {
    const std::size_t bytes = std::strlen(text);
    if (bytes + 1 > MAX_TEXT_UNITS) raise(FLT_ERR_INPUT);
    const auto high = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
    const char* const end = text + bytes;
    // The first byte of 0x80 or more from p, 32 bytes and then eight bytes
    // at a step.
    const auto firstHigh = [&](const char* p) {
        while (end - p >= 32 &&
               ((load64(p) | load64(p + 8) | load64(p + 16) | load64(p + 24)) & 0x8080808080808080ull) == 0)
            p += 32;
        while (end - p >= 8 && (load64(p) & 0x8080808080808080ull) == 0) p += 8;
        return std::find_if(p, end, high);
    };
    const char* run = firstHigh(text);
    if (run == end) {
        text_ = text;
        return;
    }
    // A character never takes more bytes in the ANSI code page than in
    // UTF-8 (two at most, for three or four UTF-8 bytes; "?" for a pair of
    // surrogates), so the text can only shrink.
    ansiText_.assign(text, run);
    ansiText_.reserve(bytes + 1);
    std::u16string units;
    while (run != end) {
        const char* const stop = std::find_if_not(run, end, high);
        const int n = static_cast<int>(stop - run);
        units.resize(std::size_t(n));  // never more UTF-16 units than bytes
        const int count = platform::utf8ToWide(run, n, units.data(), n);
        if (count <= 0) raise(FLT_ERR_INPUT);
        const std::size_t at = ansiText_.size();
        ansiText_.resize(at + std::size_t(n));
        const int written = platform::wideToAnsi(units.data(), count, ansiText_.data() + at, n);
        if (written <= 0) raise(FLT_ERR_INPUT);
        ansiText_.resize(at + std::size_t(written));
        run = firstHigh(stop);
        ansiText_.append(stop, run);
    }
    text_ = ansiText_.c_str();
}

// Converts count units, the last of them the zero unit, into ansiText_
// within as many bytes as there are units; raises 1 when that fails.
void CssImporter::convertToAnsi(const char16_t* units, std::size_t count) {
    ansiText_.assign(count, '\0');
    const int written = platform::wideToAnsi(units, static_cast<int>(count), ansiText_.data(), static_cast<int>(count));
    if (written <= 0) raise(FLT_ERR_INPUT);
    text_ = ansiText_.c_str();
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
    for (std::size_t i = 0; i < sheet_.nameCount(); ++i) convertName(i);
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
        sheet_.resolve(index, values_);
        MapContext ctx(sheet_, index, values_, *this, wideScratch_, &valueCache_);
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
