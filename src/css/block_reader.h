// The block reader: how a declaration block's bytes are used (the
// character uses and the runs of kept bytes), the cutting of a block into
// pieces at its ";" with a hash of each, and the reading of one piece into
// a name and value pair. Both builders of the rule loop read blocks with
// it, the sheet builder and the observing read, so that they cannot
// disagree about a byte.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "base/text.h"
#include "css/kept_text.h"

namespace qm {

// How a byte of a declaration block is treated.
enum CharUse : unsigned char {
    USE_DROP = 0,        // dropped wherever it stands
    USE_NAME_VALUE = 1,  // kept in names and values: letters and digits, "-"
    USE_NAME = 2,        // kept in names only: "*"
    USE_VALUE = 3,       // kept in values only: # . ( ) , % / " ' _ and bytes 0x80..0xFF
    USE_SPACE = 4,       // white space: one space in a non-empty value
};

// The table of every byte's use.
std::array<CharUse, 256> makeCharUse();

// Built on first use, so that no order of static initialisation matters.
[[gnu::always_inline]] inline const std::array<CharUse, 256>& charUse() {
    static const std::array<CharUse, 256> table = makeCharUse();
    return table;
}

// The same for a chunk that still holds the control characters the scanner
// drops or turns into spaces: white space stays white space, and any other
// control character is dropped wherever it stands, which reads the chunk as
// the scanner would have copied it.
[[gnu::always_inline]] inline const std::array<CharUse, 256>& charUseDroppingControls() {
    static const std::array<CharUse, 256> table = [] {
        std::array<CharUse, 256> t = makeCharUse();
        for (int c = 0; c < 256; ++c)
            if (isControl(static_cast<unsigned char>(c)) && !isSpace(static_cast<unsigned char>(c))) t[c] = USE_DROP;
        return t;
    }();
    return table;
}

// Which bytes a run of the name (name) or of the value (value) takes: 1 for
// a kept byte, 0 for one that takes the single step.
struct RunTables {
    std::array<unsigned char, 256> name{};
    std::array<unsigned char, 256> value{};
};

RunTables makeRunTables();

[[gnu::always_inline]] inline const RunTables& runTables() {
    static const RunTables tables = makeRunTables();
    return tables;
}

// The end of the run of kept bytes from p, four bytes at a time while four
// remain.
inline const char* keptRunEnd(const char* p, const char* end, const std::array<unsigned char, 256>& kept) {
    auto at = [&p](std::size_t i) { return static_cast<unsigned char>(p[i]); };
    while (end - p >= 4 && (kept[at(0)] & kept[at(1)] & kept[at(2)] & kept[at(3)])) p += 4;
    while (p < end && kept[static_cast<unsigned char>(*p)]) ++p;
    return p;
}

// The text of a name or a value as the block reader builds it. As long as
// it is one contiguous piece of the chunk (the usual case) it stays a view;
// once it would not be, it is copied into the caller's buffer and grows
// there.
class PartText {
public:
    explicit PartText(std::string& buffer) : buffer_(buffer) {}
    bool empty() const { return copied_ ? buffer_.empty() : begin_ == end_; }
    std::string_view view() const {
        return copied_ ? std::string_view(buffer_) : std::string_view(begin_, std::size_t(end_ - begin_));
    }
    // Appends the chunk's bytes [first, last).
    void append(const char* first, const char* last) {
        if (!copied_) {
            if (begin_ == end_) {
                begin_ = first;
                end_ = last;
                return;
            }
            if (first == end_) {
                end_ = last;
                return;
            }
            spill();
        }
        buffer_.append(first, std::size_t(last - first));
    }
    // Appends a space that stands for the white-space byte at at.
    void appendSpace(const char* at) {
        if (*at == ' ') {
            append(at, at + 1);
            return;
        }
        if (!copied_) spill();
        buffer_.push_back(' ');
    }
    void clear() {
        copied_ = false;
        begin_ = end_ = nullptr;
    }

private:
    void spill() {
        buffer_.assign(begin_, std::size_t(end_ - begin_));
        copied_ = true;
    }

    std::string& buffer_;
    const char* begin_ = nullptr;  // the view, while not copied
    const char* end_ = nullptr;
    bool copied_ = false;  // the text is in buffer_
};

// The reading of a block chunk, which runs byte by byte by this grammar:
//   block       := { declaration [";"] }
//   declaration := name-chars ":" value-chars [ "!" ws* "important" ws* ]
// Before the first ":" letters, digits, "-" and "*" make the name and every
// other byte is dropped; after it letters, digits, bytes 0x80..0xFF and
// # . - _ ( ) , % / " ' make the value, each white-space byte adds a space
// to a non-empty value, and every other byte (a further ":", a "!" that
// starts no "important" at the end) is dropped. "!important" (any letter
// case) marks the declaration important. A ";" or the last byte of the
// block ends the declaration; it is dispatched when both name and value are
// non-empty.
//
// Since every ";" ends a declaration and starts the next from nothing, the
// chunk falls into pieces, the text between one ";" and the next, each read
// on its own and giving at most one name and value pair. Within a piece,
// runs of kept characters are taken in one go and every other byte takes
// the single step, so the result is the same as going byte by byte. With
// controlsInChunk the chunk still holds control characters, read as the
// scanner would have copied them (white space as white space, the others
// not at all).
class BlockReader {
public:
    [[gnu::always_inline]] BlockReader(std::string& nameBuffer, std::string& valueBuffer, bool controlsInChunk)
        : uses_(controlsInChunk ? charUseDroppingControls() : charUse()), runs_(runTables()), name_(nameBuffer),
          value_(valueBuffer) {}

    // Calls f(first, last, hash) for every piece of the chunk, with a hash
    // of the piece's text and seed, made as the piece is found. The search
    // for ";" and the hash take eight bytes at a step, read from the
    // piece's start, so that a piece's hash does not depend on where it
    // lies.
    template <class F>
    static void forEachHashedPiece(std::string_view chunk, std::uint64_t seed, F&& f) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
        constexpr std::uint64_t kSemicolons = kOnes * ';';
        const char* p = chunk.data();
        const char* const end = p + chunk.size();
        while (p < end) {
            const char* const first = p;
            std::uint64_t h = HASH_START ^ seed;
            const char* last = nullptr;
            while (end - p >= 8) {
                std::uint64_t w;
                std::memcpy(&w, p, 8);
                const std::uint64_t x = w ^ kSemicolons;
                const std::uint64_t found = (x - kOnes) & ~x & kHighs;  // its lowest bit marks the first ";"
                if (found != 0) {
                    const int bytes = std::countr_zero(found) / 8;
                    h = hashStep(h, bytes == 0 ? 0 : w & (~std::uint64_t(0) >> (64 - 8 * bytes)));
                    last = p + bytes;
                    break;
                }
                h = hashStep(h, w);
                p += 8;
            }
            if (!last) {
                std::uint64_t tail = 0;
                int bytes = 0;
                for (; p + bytes < end && p[bytes] != ';'; ++bytes)
                    tail |= std::uint64_t(static_cast<unsigned char>(p[bytes])) << (8 * bytes);
                h = hashStep(h, tail);
                last = p + bytes;
            }
            f(first, last, hashFinish(h, std::size_t(last - first)));
            p = last + 1;
        }
    }

    // What the piece [p, last) names, seen without reading it: the name is
    // the kept name bytes in front of its first ":". NAME_NONE when there
    // is no ":" or no name, so that the piece gives nothing; NAME_SEEN with
    // name set when the kept bytes stand together; NAME_SCATTERED when
    // dropped bytes stand between them, and only reading the piece makes
    // the name.
    enum NameLook { NAME_NONE, NAME_SEEN, NAME_SCATTERED };
    static NameLook lookAtName(const char* p, const char* last, std::string_view& name) {
        const void* colon = std::memchr(p, ':', std::size_t(last - p));
        if (!colon) return NAME_NONE;
        const char* const end = static_cast<const char*>(colon);
        const std::array<unsigned char, 256>& kept = runTables().name;
        auto keptAt = [&kept](const char* q) { return kept[static_cast<unsigned char>(*q)] != 0; };
        while (p < end && !keptAt(p)) ++p;
        const char* const first = p;
        p = keptRunEnd(p, end, kept);
        name = std::string_view(first, std::size_t(p - first));
        while (p < end && !keptAt(p)) ++p;
        if (p < end) return NAME_SCATTERED;
        return name.empty() ? NAME_NONE : NAME_SEEN;
    }

    // Reads the piece [p, last) and calls onPair(name, value, important) if
    // it gives a pair. A value that ends in "!" and the word important (any
    // letter case, white space allowed around the "!") is the value in front
    // of the "!", marked important; any other "!" is dropped.
    template <class OnPair>
    [[gnu::always_inline]] void readPiece(const char* p, const char* last, OnPair&& onPair) {
        name_.clear();
        value_.clear();
        bool inValue = false;
        bool important = false;
        while (p < last) {
            const char* run;
            if (inValue) {
                run = keptRunEnd(p, last, runs_.value);
                if (run > p) value_.append(p, run);
            } else {
                run = keptRunEnd(p, last, runs_.name);
                if (run > p) name_.append(p, run);
            }
            if (run == last) break;
            const CharUse use = uses_[static_cast<unsigned char>(*run)];
            if (*run == ':') {
                inValue = true;
            } else if (inValue && use == USE_SPACE && !value_.empty()) {
                value_.appendSpace(run);
            } else if (inValue && *run == '!' && importantFollows(run + 1, last)) {
                important = true;
                break;
            } else if (!inValue && keepsInCustomName(*run) && name_.view().starts_with("--")) {
                name_.append(run, run + 1);
            }
            p = run + 1;
        }
        if (!name_.empty() && !value_.empty()) onPair(name_.view(), value_.view(), important);
    }

private:
    // Whether [p, last), the rest of a piece behind a "!", is the word
    // important with nothing but white space (or dropped controls) around it.
    bool importantFollows(const char* p, const char* last) const {
        auto blank = [this](char c) { return uses_[static_cast<unsigned char>(c)] == USE_SPACE ||
                                             isControl(static_cast<unsigned char>(c)); };
        while (p < last && blank(*p)) ++p;
        static constexpr std::string_view kWord = "important";
        if (std::size_t(last - p) < kWord.size()) return false;
        for (char w : kWord)
            if (lowerAscii(*p++) != w) return false;
        while (p < last && blank(*p)) ++p;
        return p == last;
    }

    const std::array<CharUse, 256>& uses_;
    const RunTables& runs_;
    PartText name_, value_;
};

}  // namespace qm
