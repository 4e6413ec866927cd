// The rule parser: drives the scanner chunk by chunk and turns rule
// preludes into selector texts and declaration blocks into declarations. A
// rule reaches the style sheet only with both. At-rules and
// whatever cannot be used are dropped without a message; only empty text
// fails.
#include "css/parser.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "css/reader.h"
#include "css/shorthand.h"
#include "base/text.h"
#include "css/value_checks.h"
#include "base/bytes.h"

namespace qm {
namespace {

// How a byte of a declaration block is treated.
enum CharUse : unsigned char {
    USE_DROP = 0,        // dropped wherever it stands
    USE_NAME_VALUE = 1,  // kept in names and values: letters and digits, "-"
    USE_NAME = 2,        // kept in names only: "*"
    USE_VALUE = 3,       // kept in values only: # . ( ) , % / " ' _ and bytes 0x80..0xFF
    USE_SPACE = 4,       // white space: one space in a non-empty value
};

std::array<CharUse, 256> makeCharUse() {
    std::array<CharUse, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const auto b = static_cast<unsigned char>(c);
        if (isAlnum(b) || c == '-')
            t[c] = USE_NAME_VALUE;
        else if (c == '*')
            t[c] = USE_NAME;
        else if (c == '#' || c == '.' || c == '(' || c == ')' || c == ',' || c == '%' || c == '/' || c == '"' ||
                 c == '\'' || c == '_' || c >= 0x80)
            t[c] = USE_VALUE;  // bytes of the ANSI code page beyond ASCII: letters of face names
        else if (isSpace(b))
            t[c] = USE_SPACE;
    }
    return t;
}

// Built on first use, so that no order of static initialisation matters.
const std::array<CharUse, 256>& charUse() {
    static const std::array<CharUse, 256> table = makeCharUse();
    return table;
}

// The same for a chunk that still holds the control characters the scanner
// drops or turns into spaces: white space stays white space, and any other
// control character is dropped wherever it stands, which reads the chunk as
// the scanner would have copied it.
const std::array<CharUse, 256>& charUseDroppingControls() {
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

RunTables makeRunTables() {
    const std::array<CharUse, 256>& uses = charUse();
    RunTables t;
    for (int c = 0; c < 256; ++c) {
        t.name[c] = uses[c] == USE_NAME_VALUE || uses[c] == USE_NAME;
        t.value[c] = uses[c] == USE_NAME_VALUE || uses[c] == USE_VALUE;
    }
    return t;
}

const RunTables& runTables() {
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

bool isCombinator(char c) { return c == '>' || c == '+'; }

// Whether a byte of the word w is white space or a control character: up
// to 0x20, or 0x7F. The usual word tricks for "a byte below 0x21" and "a
// byte equal to 0x7F" are exact about whether there is such a byte.
template <class Word>
bool wordHasSpaceOrControl(Word w) {
    constexpr Word kOnes = Word(0x0101010101010101ull), kHighs = Word(0x8080808080808080ull);
    const Word below = (w - kOnes * 0x21) & ~w & kHighs;
    const Word del = w ^ (kOnes * 0x7F);
    return (below | ((del - kOnes) & ~del & kHighs)) != 0;
}

// The same for a byte of [p, p + n): eight bytes at a step and the last
// eight (overlapping the steps) for the tail; four and four (overlapping)
// for 4 to 7 bytes; shorter ones byte by byte.
bool hasSpaceOrControl(const char* p, std::size_t n) {
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 <= n; i += 8)
            if (wordHasSpaceOrControl(load64(p + i))) return true;
        return wordHasSpaceOrControl(load64(p + n - 8));
    }
    if (n >= 4) return wordHasSpaceOrControl(load32(p)) || wordHasSpaceOrControl(load32(p + n - 4));
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (c <= 0x20 || c == 0x7F) return true;
    }
    return false;
}

// The first "," of chunk from start that stands outside parentheses,
// brackets and quoted strings (a:not(.a, .b), [title="a,b"]), or npos.
std::size_t topLevelComma(std::string_view chunk, std::size_t start) {
    const std::size_t comma = chunk.find(',', start);
    if (comma == std::string_view::npos) return comma;
    // Nothing that could hide it stands in front of it: the usual case.
    if (chunk.substr(start, comma - start).find_first_of("([\"'") == std::string_view::npos) return comma;
    std::size_t depth = 0;
    char quote = 0;
    for (std::size_t i = start; i < chunk.size(); ++i) {
        const char c = chunk[i];
        if (quote) {
            if (c == '\\')
                ++i;
            else if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(' || c == '[') {
            ++depth;
        } else if ((c == ')' || c == ']') && depth > 0) {
            --depth;
        } else if (c == ',' && depth == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

// Calls f(text) for every selector text of a prelude chunk, normalised:
//   prelude := piece { "," piece }
//   piece   := { any byte except a "," outside parentheses, brackets and
//               strings } (white-space controls read as spaces, the other
//               control characters dropped)
// An empty piece gives no selector. A piece that is no more than spaces
// around text without white space or control characters normalises to that
// text (or stays as it is when shorter than two characters), which is
// handed on as a view of the chunk; any other is built in piece, the
// caller's buffer, and normalised there.
template <class F>
void forEachSelectorText(std::string_view chunk, std::string& piece, F&& f) {
    const std::size_t n = chunk.size();
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = topLevelComma(chunk, start);
        if (comma == std::string_view::npos) comma = n;
        const std::string_view raw = chunk.substr(start, comma - start);
        std::size_t begin = 0, end = raw.size();
        while (begin < end && raw[begin] == ' ') ++begin;
        while (end > begin && raw[end - 1] == ' ') --end;
        if (!hasSpaceOrControl(raw.data() + begin, end - begin)) {
            if (raw.size() >= 2)
                f(raw.substr(begin, end - begin));
            else if (!raw.empty())
                f(raw);  // too short to normalise
        } else {
            piece.clear();
            for (char c : raw) {
                const auto b = static_cast<unsigned char>(c);
                if (!isControl(b))
                    piece.push_back(c);
                else if (isSpace(b))
                    piece.push_back(' ');
            }
            if (!piece.empty()) {
                normaliseSelectorText(piece);
                f(std::string_view(piece));
            }
        }
        if (comma == n) return;
        start = comma + 1;
    }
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
    BlockReader(std::string& nameBuffer, std::string& valueBuffer, bool controlsInChunk)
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

    // Reads the piece [p, last) and calls onPair(name, value, important) if
    // it gives a pair. A value that ends in "!" and the word important (any
    // letter case, white space allowed around the "!") is the value in front
    // of the "!", marked important; any other "!" is dropped.
    template <class OnPair>
    void readPiece(const char* p, const char* last, OnPair&& onPair) {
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

// The rule loop. Builder reads a prelude
// chunk into the selectors of the rule being read (readSelectors), a block
// chunk into its declarations (readDeclarations), and keeps the rule
// (endRule) or forgets it (dropRule). A rule needs a prelude and a block
// that are non-empty once control characters are dropped; an at-rule's
// block, which has no selectors in front of it, is not read at all, since
// nothing of it could be kept. Chunks come in place where the scanner can
// leave them there: a prelude chunk may then hold control characters, which
// splitting it drops anyway; a block chunk is read with them dropped.
template <class Builder>
void runRuleLoop(Scanner& scanner, Builder& builder) {
    scanner.scanState = SCAN_PRELUDE;
    bool selectorsPending = false;
    while (!scanner.atEnd()) {
        scanner.scanChunkInPlace();
        if (scanner.scanState == SCAN_RULE_BLOCK) {
            if (selectorsPending) builder.dropRule();
            selectorsPending = scanner.chunkHasText();
            if (selectorsPending) builder.readSelectors(scanner.chunk());
        } else if (scanner.scanState == SCAN_BLOCK_DONE) {
            if (selectorsPending) {
                if (!scanner.chunkHasText()) {
                    builder.dropRule();
                } else {
                    builder.readDeclarations(scanner.chunk(), scanner.chunkInPlace());
                    builder.endRule();
                }
            }
            selectorsPending = false;
            scanner.scanState = SCAN_PRELUDE;
        }
    }
    // A selector list whose block never started dies here.
    if (selectorsPending) builder.dropRule();
}

// Rules into a Stylesheet. A piece of a block that the sheet has read
// before is the piece it gave then, without being read again.
class SheetBuilder {
public:
    explicit SheetBuilder(Stylesheet& sheet) : sheet_(sheet) {}
    void readSelectors(std::string_view chunk) {
        forEachSelectorText(chunk, piece_, [this](std::string_view text) { sheet_.addSelector(text); });
    }
    void readDeclarations(std::string_view chunk, bool controlsInChunk) {
        BlockReader reader(name_, value_, controlsInChunk);
        const unsigned tag = controlsInChunk ? 1 : 0;
        BlockReader::forEachHashedPiece(chunk, tag, [&](const char* first, const char* last, std::uint32_t hash) {
            const std::string_view text(first, std::size_t(last - first));
            // A name, a ":" and a value take three bytes at least: a
            // shorter piece gives nothing.
            if (text.size() < 3) return;
            if (sheet_.repeatPiece(text, tag, hash)) return;
            sheet_.beginPiece();
            reader.readPiece(first, last, [this](std::string_view name, std::string_view value, bool important) {
                // Every longhand that the declaration gives (all of a
                // shorthand's) is as important as the declaration.
                sheet_.setImportant(important);
                dispatchDeclaration(sheet_, name, value);
                sheet_.setImportant(false);
            });
            sheet_.endPiece(text, tag, hash);
        });
    }
    void endRule() { sheet_.endRule(); }
    void dropRule() { sheet_.dropRule(); }

private:
    Stylesheet& sheet_;
    std::string piece_, name_, value_;  // buffers reused from rule to rule
};

}  // namespace

int parseStyleSheet(const char* text, Stylesheet& sheet) {
    Scanner scanner;
    if (!scanner.loadText(text)) return -1;
    readRules(scanner, sheet);
    return 0;
}

void readRules(Scanner& scanner, Stylesheet& sheet) {
    SheetBuilder builder(sheet);
    runRuleLoop(scanner, builder);
}

// Trimming, collapsing each white-space run to its first character, and
// removing white space next to a combinator are done in one pass: after the
// collapse no two white-space characters are adjacent and the text neither
// starts nor ends with one, so a white-space character goes exactly when the
// character in front of its run or the one behind it is ">" or "+". This
// gives the text that repeated searching and erasing would, in linear time.
void normaliseSelectorText(std::string& text) {
    if (text.size() < 2) return;
    std::size_t begin = 0, end = text.size();
    while (begin < end && isSpace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && isSpace(static_cast<unsigned char>(text[end - 1]))) --end;
    std::size_t out = 0;
    char previous = 0;  // the last non-white-space character read
    std::size_t i = begin;
    while (i < end) {
        const char c = text[i];
        if (!isSpace(static_cast<unsigned char>(c))) {
            text[out++] = c;
            previous = c;
            ++i;
            continue;
        }
        std::size_t next = i;
        while (isSpace(static_cast<unsigned char>(text[next]))) ++next;  // stops before end: text[end - 1] is no space
        if (!isCombinator(previous) && !isCombinator(text[next])) text[out++] = c;
        i = next;
    }
    text.resize(out);
}

}  // namespace qm
