// The rule parser: drives the scanner chunk by chunk and turns rule
// preludes into selector texts and declaration blocks into declarations. A
// rule reaches the style sheet only with both. At-rules and
// whatever cannot be used are dropped without a message; only empty text
// fails.
#include "css/parser.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "base/host_record.h"
#include "base/text.h"
#include "css/diagnostics.h"
#include "css/kept_text.h"
#include "css/reader.h"
#include "css/shorthand.h"
#include "css/value_checks.h"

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

RunTables makeRunTables() {
    const std::array<CharUse, 256>& uses = charUse();
    RunTables t;
    for (int c = 0; c < 256; ++c) {
        t.name[c] = uses[c] == USE_NAME_VALUE || uses[c] == USE_NAME;
        t.value[c] = uses[c] == USE_NAME_VALUE || uses[c] == USE_VALUE;
    }
    return t;
}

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
[[gnu::always_inline]] inline bool hasSpaceOrControl(const char* p, std::size_t n) {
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
[[gnu::always_inline]] inline std::size_t topLevelComma(std::string_view chunk, std::size_t start) {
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
        builder.beforePass(scanner);
        scanner.scanChunkInPlace();
        builder.afterPass(scanner);
        if (scanner.scanState == SCAN_RULE_BLOCK) {
            if (selectorsPending) builder.dropRule();
            selectorsPending = scanner.chunkHasText();
            if (selectorsPending) builder.readSelectors(scanner.chunk());
        } else if (scanner.scanState == SCAN_BLOCK_DONE) {
            if (selectorsPending) {
                if (!scanner.chunkHasNonBlank()) {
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
    // Nothing to see around a pass.
    void beforePass(const Scanner&) {}
    void afterPass(const Scanner&) {}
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
                readDeclaration(sheet_, name, value);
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

// The sink of the observing read: counts what the dispatch stores and
// keeps what the acceptance checks turn away.
class Collector final : public DeclarationSink {
public:
    Collector() { wantsRejects_ = true; }
    void add(PropertyId, std::string_view) override { ++added; }
    std::size_t added = 0;
    std::vector<std::pair<PropertyId, std::string>> rejects;

private:
    void rejected(PropertyId id, std::string_view value) override { rejects.emplace_back(id, std::string(value)); }
};

// The rule loop's builder of the observing read: it builds nothing, and
// tells the observer what the ordinary read drops or changes. A chunk the
// scanner left in place is a view of the text, so its bytes' places are
// known; a copied chunk is matched against the text it came from, with
// comments and delimiters skipped, to find them.
class ObservingBuilder {
public:
    ObservingBuilder(std::string_view source, ReadObserver& observer) : source_(source), observer_(observer) {
        for (std::size_t i = source.find('\n'); i != std::string_view::npos; i = source.find('\n', i + 1))
            lineStarts_.push_back(i + 1);
    }

    void beforePass(const Scanner& scanner) {
        passStart_ = scanner.position();
        stateBefore_ = scanner.scanState;
    }

    void afterPass(const Scanner& scanner) {
        const std::string_view chunk = scanner.chunk();
        mapChunk(scanner, chunk);
        const ScanState state = scanner.scanState;
        blockPass_ = state == SCAN_BLOCK_DONE;
        if (stateBefore_ == SCAN_PRELUDE) {
            const std::size_t at = chunk.find('@');
            if (at != std::string_view::npos) {
                std::size_t end = at + 1;
                while (end < chunk.size() && (isAlnum(static_cast<unsigned char>(chunk[end])) || chunk[end] == '-'))
                    ++end;
                const std::string name(chunk.substr(at, end - at));
                const std::string text = cleaned(chunk);
                emit(ReadReason::AT_RULE, offsetOf(at), {}, {}, text, name);
            } else if (state == SCAN_PRELUDE && scanner.atEnd() && scanner.chunkHasText()) {
                const std::string text = cleaned(chunk);
                emit(ReadReason::NO_BLOCK, offsetOf(firstText(chunk)), text, {}, {}, {});
            }
        } else if (stateBefore_ == SCAN_RULE_BLOCK && !pending_ && scanner.chunkHasText()) {
            const std::string text = cleaned(chunk);
            emit(ReadReason::NO_SELECTOR, offsetOf(firstText(chunk)), {}, {}, text, {});
        }
    }

    void readSelectors(std::string_view chunk) {
        pending_ = true;
        ruleNames_.clear();
        prelude_ = cleaned(chunk);
        preludeOffset_ = offsetOf(firstText(chunk));
        forEachSelectorText(chunk, piece_, [&](std::string_view text) {
            ruleNames_.emplace_back(text);
            observer_.selector(text);
            const std::size_t bad = text.find_first_of(STYLE_NAME_REFUSED);
            if (bad == std::string_view::npos) return;
            const bool inChunk = text.data() >= chunk.data() && text.data() < chunk.data() + chunk.size();
            const std::size_t at = inChunk ? offsetOf(std::size_t(text.data() - chunk.data()) + bad) : preludeOffset_;
            const std::string name(text);
            emit(ReadReason::EXPORT_NAME, at, {}, {}, name, std::string(1, text[bad]));
        });
    }

    void readDeclarations(std::string_view chunk, bool controlsInChunk) {
        BlockReader reader(name_, value_, controlsInChunk);
        BlockReader::forEachHashedPiece(chunk, 0, [&](const char* first, const char* last, std::uint32_t) {
            const std::size_t start = std::size_t(first - chunk.data());
            const std::string_view text(first, std::size_t(last - first));
            bool pair = false;
            reader.readPiece(first, last, [&](std::string_view name, std::string_view value, bool important) {
                pair = true;
                readPair(text, offsetOf(start + firstText(text)), name, value, important, controlsInChunk);
            });
            if (!pair && firstText(text) < text.size())
                emit(ReadReason::SYNTAX, offsetOf(start + firstText(text)), {}, {}, cleaned(text), {});
        });
    }

    void endRule() {
        ++counts_.rules;
        for (std::string& name : ruleNames_) names_.insert(std::move(name));
        ruleNames_.clear();
        pending_ = false;
    }

    void dropRule() {
        emit(blockPass_ ? ReadReason::EMPTY_BLOCK : ReadReason::NO_BLOCK, preludeOffset_, {}, {}, {}, {});
        pending_ = false;
    }

    void finish() {
        counts_.names = names_.size();
        observer_.finished(counts_);
    }

private:
    void readPair(std::string_view piece, std::size_t at, std::string_view name, std::string_view value,
                  bool important, bool controlsInChunk) {
        ++counts_.declarations;
        const std::string nameText(name), valueText(trimmedRight(value));
        if (important) emit(ReadReason::IMPORTANT, at, nameText, valueText, {}, {});
        const PropertyId id = propertyIdByName(name);
        if ((id != PROP_UNKNOWN || isCustomPropertyName(name)) && keptAsText(name, value)) {
            // Read when its name is resolved (StyleResolver reports it).
            ReadDeclaration d{at, 0, 0, name, value, important, 0};
            position(at, d.line, d.column);
            observer_.declaration(d);
            return;
        }
        if (id == PROP_UNKNOWN) {
            emit(ReadReason::UNKNOWN_PROPERTY, at, nameText, valueText, {}, {});
            return;
        }
        Collector sink;
        dispatchDeclaration(sink, name, value);
        {
            ReadDeclaration d{at, 0, 0, name, value, important, sink.added};
            position(at, d.line, d.column);
            observer_.declaration(d);
        }
        if (sink.added > 0) {
            ++counts_.stored;
            counts_.longhands += sink.added;
            const std::string dropped = droppedBytes(piece, important, controlsInChunk);
            if (!dropped.empty()) emit(ReadReason::CHARS_DROPPED, at, nameText, valueText, {}, dropped);
        }
        for (const auto& [longhand, longhandValue] : sink.rejects) {
            const Rejection why = classifyRejection(longhand, longhandValue);
            const char* longName = propertyNameById(longhand);
            const std::string property = longName ? longName : nameText;
            emit(why.reason, at, property, longhandValue, longhand == id ? std::string() : nameText, why.detail);
        }
        if (sink.added == 0 && sink.rejects.empty()) {
            // A handler that found no word to send.
            std::string detail;
            if (const std::size_t open = valueText.find('('); open != std::string::npos) {
                std::size_t begin = open;
                while (begin > 0 && (isAlnum(static_cast<unsigned char>(valueText[begin - 1])) || valueText[begin - 1] == '-'))
                    --begin;
                detail = valueText.substr(begin, open - begin) + "()";
            }
            emit(ReadReason::SHORTHAND, at, nameText, valueText, {}, detail);
        }
    }

    // The bytes of a piece that its reading dropped, other than white space
    // and control characters: each distinct one once, in order.
    std::string droppedBytes(std::string_view piece, bool important, bool controlsInChunk) const {
        const std::array<CharUse, 256>& uses = controlsInChunk ? charUseDroppingControls() : charUse();
        std::size_t end = piece.size();
        if (important) end = piece.rfind('!');
        std::string out;
        bool inValue = false;
        for (std::size_t i = 0; i < end; ++i) {
            const auto b = static_cast<unsigned char>(piece[i]);
            const CharUse use = uses[b];
            if (!inValue && piece[i] == ':') {
                inValue = true;
                continue;
            }
            if (use == USE_SPACE || isControl(b) || use == USE_NAME_VALUE) continue;
            if ((inValue ? use == USE_VALUE : use == USE_NAME)) continue;
            if (out.find(piece[i]) == std::string::npos) out.push_back(piece[i]);
        }
        return out;
    }

    // The index of the first byte of text that is no white space or
    // control character, or its size.
    static std::size_t firstText(std::string_view text) {
        std::size_t i = 0;
        while (i < text.size() && (text[i] == ' ' || isControl(static_cast<unsigned char>(text[i])))) ++i;
        return i;
    }

    // A chunk's text for a message: controls as spaces, trimmed.
    static std::string cleaned(std::string_view text) {
        std::string out;
        for (char c : text) out.push_back(isControl(static_cast<unsigned char>(c)) ? ' ' : c);
        const std::size_t b = out.find_first_not_of(' ');
        if (b == std::string::npos) return {};
        return out.substr(b, out.find_last_not_of(' ') - b + 1);
    }

    // Where the bytes of the last pass's chunk stand in the text.
    void mapChunk(const Scanner& scanner, std::string_view chunk) {
        offsets_.clear();
        inPlace_ = scanner.chunkInPlace();
        if (inPlace_) {
            chunkBase_ = std::size_t(chunk.data() - source_.data());
            return;
        }
        const std::size_t from = passStart_, to = std::min(scanner.position(), source_.size());
        const bool prelude = stateBefore_ == SCAN_PRELUDE;
        // The bytes that can reach a chunk, without comments, delimiters
        // and the controls that are dropped; a prelude's text starts behind
        // the last ";" or "}" that ended an earlier one.
        std::vector<std::size_t> keep, segment;
        for (std::size_t j = from; j < to;) {
            const char c = source_[j];
            if (c == '/' && j + 1 < source_.size() && source_[j + 1] == '*') {
                const std::size_t close = source_.find("*/", j + 1);
                j = close == std::string_view::npos ? to : close + 2;
                continue;
            }
            if (source_.size() - j >= 5 && source_.compare(j, 4, "<!--") == 0) { j += 4; continue; }
            if (source_.size() - j >= 5 && source_.compare(j, 3, "-->") == 0) { j += 3; continue; }
            if (prelude && (c == ';' || c == '}' || c == '{')) {
                if (!segment.empty()) keep.swap(segment);
                segment.clear();
                if (c == '{') break;
                ++j;
                continue;
            }
            const auto b = static_cast<unsigned char>(c);
            if (!(isControl(b) && !isSpace(b))) segment.push_back(j);
            ++j;
        }
        if (!segment.empty()) keep.swap(segment);
        offsets_.resize(chunk.size(), from);
        std::size_t k = 0;
        for (std::size_t i = 0; i < chunk.size(); ++i) {
            auto matches = [&](std::size_t j) {
                return source_[j] == chunk[i] || (chunk[i] == ' ' && isSpace(static_cast<unsigned char>(source_[j])));
            };
            while (k < keep.size() && !matches(keep[k])) ++k;
            if (k < keep.size()) offsets_[i] = keep[k++];
            else offsets_[i] = i > 0 ? offsets_[i - 1] : from;
        }
    }

    std::size_t offsetOf(std::size_t chunkIndex) const {
        if (inPlace_) return chunkBase_ + chunkIndex;
        if (offsets_.empty()) return passStart_;
        return offsets_[std::min(chunkIndex, offsets_.size() - 1)];
    }

    void position(std::size_t offset, std::size_t& line, std::size_t& column) const {
        const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
        line = std::size_t(after - lineStarts_.begin()) + 1;
        column = offset - (after == lineStarts_.begin() ? 0 : *(after - 1)) + 1;
    }

    void emit(ReadReason reason, std::size_t offset, std::string_view property, std::string_view value,
              std::string_view shorthandOrText, std::string_view detail) {
        ReadNote note{};
        note.reason = reason;
        note.offset = offset;
        position(offset, note.line, note.column);
        const bool inRule = reason != ReadReason::AT_RULE && reason != ReadReason::NO_SELECTOR &&
                            reason != ReadReason::NO_BLOCK && reason != ReadReason::EXPORT_NAME;
        note.selector = inRule || reason == ReadReason::EXPORT_NAME ? std::string_view(prelude_) : std::string_view();
        if (reason == ReadReason::NO_BLOCK && !property.empty()) note.selector = property;
        else note.property = property;
        note.value = value;
        // Declarations that came from a shorthand name it; notes about a
        // whole chunk carry its text as their value.
        if (reason == ReadReason::AT_RULE || reason == ReadReason::NO_SELECTOR || reason == ReadReason::SYNTAX ||
            reason == ReadReason::EXPORT_NAME)
            note.value = shorthandOrText;
        else
            note.shorthand = shorthandOrText;
        if (reason == ReadReason::EMPTY_BLOCK || (reason == ReadReason::NO_BLOCK && property.empty()))
            note.selector = prelude_;
        note.detail = detail;
        ++counts_.notes[std::size_t(reason)];
        observer_.note(note);
    }

    std::string_view source_;
    ReadObserver& observer_;
    std::vector<std::size_t> lineStarts_;  // the offset behind every line feed
    std::size_t passStart_ = 0;
    ScanState stateBefore_ = SCAN_PRELUDE;
    bool blockPass_ = false;  // the last pass read a block
    bool pending_ = false;    // a selector list waits for its block
    bool inPlace_ = false;
    std::size_t chunkBase_ = 0;
    std::vector<std::size_t> offsets_;  // of each byte of a copied chunk
    std::string prelude_;
    std::size_t preludeOffset_ = 0;
    std::unordered_set<std::string> names_;  // of kept rules
    std::vector<std::string> ruleNames_;     // of the rule being read
    ReadCounts counts_;
    std::string piece_, name_, value_;
};

}  // namespace

int parseStyleSheet(const char* text, Stylesheet& sheet, ReadObserver* observer) {
    Scanner scanner;
    if (!scanner.loadText(text)) return -1;
    readRules(scanner, sheet);
    if (observer) observeStyleSheet(text, *observer);
    return 0;
}

[[gnu::cold]] void observeStyleSheet(const char* text, ReadObserver& observer) {
    Scanner scanner;
    if (!scanner.loadText(text)) return;
    ObservingBuilder builder(std::string_view(text, std::strlen(text)), observer);
    runRuleLoop(scanner, builder);
    builder.finish();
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
