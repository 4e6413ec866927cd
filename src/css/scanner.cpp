// The text scanner: cuts CSS text into preludes and declaration blocks.
//
// What one pass recognises, at the cursor (white-space control characters
// become one space each in every chunk, the other controls are dropped;
// comments and delimiters may appear between any two characters):
//
//   pass        := ws* ( prelude-pass | block-pass | at-block-pass )
//   prelude     := { char - "{" - ";" - "}" }
//   prelude-pass:= { prelude ( ";" | "}" ) }   text before a stray ";" or "}" is dropped
//                  ( prelude "{"               -> SCAN_RULE_BLOCK, or
//                                                 SCAN_AT_RULE_BLOCK with an "@"
//                  | prelude-with-"@" ";" ["}"] ) an at-rule statement: dropped
//   block-pass  := { char - "}" } ( "}" | end ) -> SCAN_BLOCK_DONE
//   at-block-pass := { char | string | comment | "{" at-block-pass }
//                    ( "}" | end )             -> SCAN_BLOCK_DONE, empty chunk
//   string      := '"' ... '"' | "'" ... "'"   a backslash escapes the next
//                                              byte; a line feed ends it
//   comment     := "/*" { char } "*/"          the "*" of "/*" may start "*/"
//   delimiter   := "<!--" | "-->"              only with five characters left
//
// A rule's block ends at the first "}": quotes, parentheses and backslashes
// mean nothing there. An at-rule's block (a media query's, a keyframes
// list's) ends at the "}" that matches its "{", nested rules and all, and
// nothing of it reaches the chunk: the parser drops at-rules whole. A "}"
// outside any block closes nothing and is dropped with the text in front of
// it. A prelude that no "{" follows before the end of the text produces
// nothing.
//
// Both loops copy runs of ordinary characters in one go. A character is
// ordinary when the character-by-character step would do nothing with it but
// append it and advance: it is no control character, it ends nothing ("{",
// ";", "@" in a prelude; "}" in a block), and no comment or delimiter starts
// at it (a "/" followed by "*", or while five characters remain a "<!--" or
// a "-->"), which is exactly when skipComments would not move. The result is
// the same as stepping one character at a time.
#include "css/scanner.h"

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "css/structure.h"

namespace qm {
namespace {

// How the fast run treats a byte, in preludes and in blocks.
enum RunByte : unsigned char {
    RUN_COPY = 0,   // ordinary: copied by the run
    RUN_STOP = 1,   // always takes the full step
    RUN_CHECK = 2,  // "/", "<", "-": ordinary unless a comment or delimiter starts here
};

struct StopBytes {
    std::array<RunByte, 256> prelude{};
    std::array<RunByte, 256> block{};
};

StopBytes makeStopBytes() {
    StopBytes t;
    for (int c = 0; c < 256; ++c) {
        const bool control = isControl(static_cast<unsigned char>(c));
        const bool mayStart = c == '/' || c == '<' || c == '-';
        const RunByte common = control ? RUN_STOP : mayStart ? RUN_CHECK : RUN_COPY;
        t.prelude[c] = (c == '{' || c == ';' || c == '@' || c == '}') ? RUN_STOP : common;
        t.block[c] = c == '}' ? RUN_STOP : common;
    }
    return t;
}

// Built on first use, so that no order of static initialisation matters.
const StopBytes& stopBytes() {
    static const StopBytes table = makeStopBytes();
    return table;
}

inline unsigned char byteAt(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// The first byte from i that kinds does not copy, four bytes at a time
// while four remain. The text is that of loadText, so the byte behind its
// end is the terminating zero, which every table stops at: the byte loop
// needs no bound test.
inline std::size_t firstNotCopied(std::string_view text, std::size_t i, const std::array<RunByte, 256>& kinds) {
    const unsigned char* const begin = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = begin + text.size();
    const unsigned char* p = begin + i;
    while (end - p >= 4 && (kinds[p[0]] | kinds[p[1]] | kinds[p[2]] | kinds[p[3]]) == RUN_COPY) p += 4;
    while (kinds[*p] == RUN_COPY) ++p;
    return std::size_t(p - begin);
}

// The end of the run of ordinary characters that starts at i: the first
// stop, or the first byte to check that starts a comment or a delimiter.
inline std::size_t runEnd(std::string_view text, std::size_t i, const std::array<RunByte, 256>& kinds) {
    for (;; ++i) {
        i = firstNotCopied(text, i, kinds);
        if (i == text.size() || kinds[byteAt(text, i)] == RUN_STOP || commentOrDelimiterAt(text, i)) return i;
    }
}

// Where a copying pass writes its chunk: the chunk's text and, with Map,
// for each byte written the place in the text of the byte it stands for.
// Without Map it is the plain string, and costs nothing more.
template <bool Map>
class ChunkWriter {
public:
    ChunkWriter(std::string& text, std::vector<std::size_t>& map) : text_(text), map_(map) {}
    const std::string& text() const { return text_; }
    void clear() {
        text_.clear();
        if constexpr (Map) map_.clear();
    }
    // Copies the n bytes of source from from.
    void copy(std::string_view source, std::size_t from, std::size_t n) {
        text_.append(source.data() + from, n);
        if constexpr (Map)
            for (std::size_t i = 0; i < n; ++i) map_.push_back(from + i);
    }
    // Writes c for the byte at from.
    void put(char c, std::size_t from) {
        text_.push_back(c);
        if constexpr (Map) map_.push_back(from);
    }
    // What the control character c at from leaves in a chunk: white space
    // (tab, line feed, vertical tab, form feed, carriage return) a space,
    // the others nothing.
    void putControl(unsigned char c, std::size_t from) {
        if (isSpace(c)) put(' ', from);
    }

private:
    std::string& text_;
    std::vector<std::size_t>& map_;
};

// The step both loops of the copying pass take first: copies the run of
// ordinary characters at the cursor into out, or takes the control
// characters there (no comment or delimiter starts at one, so a run of them
// goes in one step). False when the cursor is at neither, and the character
// there takes the full step.
template <class Out>
bool copyRun(std::string_view s, std::size_t& cursor, Out& out, const std::array<RunByte, 256>& kinds) {
    const std::size_t run = runEnd(s, cursor, kinds);
    if (run > cursor) {
        out.copy(s, cursor, run - cursor);
        cursor = run;
        return true;
    }
    if (!isControl(byteAt(s, cursor))) return false;
    for (; cursor < s.size() && isControl(byteAt(s, cursor)); ++cursor) out.putControl(byteAt(s, cursor), cursor);
    return true;
}

}  // namespace

bool Scanner::loadText(const char* text) {
    sourceText = text ? std::string_view(text, std::strlen(text)) : std::string_view();
    cursor = 0;
    chunkBuffer.clear();
    return !sourceText.empty();
}

void Scanner::skipComments() {
    const std::size_t n = sourceText.size();
    const std::string_view text = sourceText;
    // Comments, one after another.
    while (cursor < n) {
        if (n - cursor < 2 || text[cursor] != '/' || text[cursor + 1] != '*') break;
        // The search for "*/" starts at the "*" of "/*", so "/*/" is a whole
        // comment. Unterminated, the comment runs to the end of the text.
        std::size_t close = text.find("*/", cursor + 1);
        if (close == std::string_view::npos) {
            cursor = n;
            return;
        }
        cursor = close + 2;
    }
    // The HTML delimiters are looked at only while five characters remain,
    // so a "-->" at the very end of the text stays where it is.
    if (n - cursor >= 5) {
        if (text.compare(cursor, 4, "<!--") == 0) cursor += 4;
        if (n - cursor >= 3 && text.compare(cursor, 3, "-->") == 0) cursor += 3;
    }
}

// The in-place pass takes the chunk where it stands when the copying pass
// would only drop control characters from it: a prelude that reaches its
// "{" without a ";", an "@", a "}", a comment or a delimiter, or a block
// that reaches its "}" (or the end of the text) without a comment or a
// delimiter. It goes from stop to stop of the span searches from the
// chunk's start, so each byte of the chunk is classified once.
// The white space in front of the chunk is skipped as the copying pass
// skips it. Everything else takes the copying pass from the same cursor.
void Scanner::scanChunkInPlace() {
    inPlace_ = false;
    const std::size_t n = sourceText.size();
    const std::string_view s = sourceText;
    const bool prelude = scanState == SCAN_PRELUDE;
    const bool block = scanState == SCAN_RULE_BLOCK;
    if (prelude || block) {
        std::size_t start = cursor;
        while (start < n && isSpace(byteAt(s, start))) ++start;
        if (start < n) {
            // A block ends at its "}", a prelude at its "{" (a ";", an "@"
            // or a "}" in front of it takes the copying pass); either can
            // be taken in place when no comment or delimiter starts in it.
            // No comment or delimiter can take in the byte that ends the
            // chunk, so one starting in the chunk also ends in front of it.
            std::size_t end = n;
            bool inPlace = false;
            const StopSet stops = block ? STOPS_BLOCK : STOPS_PRELUDE;
            for (std::size_t p = firstStop(s, start, stops);; p = firstStop(s, p + 1, stops)) {
                if (p >= n) {
                    inPlace = block;  // an unclosed block ends with the text
                    break;
                }
                const char c = s[p];
                if (c == '/' || c == '<') {
                    if (commentOrDelimiterAt(s, p)) break;
                } else if (c == '>') {
                    // The end of a "-->" that starts in the chunk.
                    if (p >= start + 2 && s[p - 1] == '-' && s[p - 2] == '-' && commentOrDelimiterAt(s, p - 2)) break;
                } else {
                    // A block's "}", or what ends a prelude: only a "{" leaves
                    // it in place.
                    end = p;
                    inPlace = block || c == '{';
                    break;
                }
            }
            if (inPlace) {
                inPlaceChunk_ = s.substr(start, end - start);
                inPlace_ = true;
                chunkBuffer.clear();
                cursor = end < n ? end + 1 : end;
                scanState = prelude ? SCAN_RULE_BLOCK : SCAN_BLOCK_DONE;
                return;
            }
        }
    }
    scanChunk();
}

// Skips an at-rule's block from the cursor (behind its "{") to behind the
// "}" that matches it, or to the end of the text. Braces inside strings and
// comments do not count.
void Scanner::skipAtRuleBlock() {
    const std::size_t n = sourceText.size();
    const char* const s = sourceText.data();  // followed by its zero byte
    std::size_t depth = 1;
    while (cursor < n) {
        // The C library's span search takes many bytes at a step; the text
        // ends in a zero byte, where it stops. Its set of bytes is aligned
        // to 16, which spares its vector form a realignment every call.
        alignas(16) static constexpr char kStops[] = "{}\"'/";
        cursor += std::strcspn(s + cursor, kStops);
        if (cursor >= n) break;
        const char c = s[cursor];
        if (c == '{') {
            ++depth;
            ++cursor;
        } else if (c == '}') {
            ++cursor;
            if (--depth == 0) return;
        } else if (c == '/') {
            if (cursor + 1 < n && s[cursor + 1] == '*') {
                const std::size_t close = sourceText.find("*/", cursor + 2);
                cursor = close == std::string_view::npos ? n : close + 2;
            } else {
                ++cursor;
            }
        } else {
            // A string ends at its quote, or unclosed at a line feed.
            for (++cursor; cursor < n && s[cursor] != c && s[cursor] != '\n'; ++cursor)
                if (s[cursor] == '\\' && cursor + 1 < n) ++cursor;
            if (cursor < n) ++cursor;
        }
    }
    cursor = n;
}

bool Scanner::chunkHasText() const {
    if (!inPlace_) return !chunkBuffer.empty();
    for (char c : inPlaceChunk_)
        if (!isControl(static_cast<unsigned char>(c))) return true;
    return false;
}

bool Scanner::chunkHasNonBlank() const {
    for (char c : chunk())
        if (c != ' ' && !isControl(static_cast<unsigned char>(c))) return true;
    return false;
}

void Scanner::scanChunk() {
    if (keepMap_) {
        ChunkWriter<true> out(chunkBuffer, sourceMap_);
        copyPass(out);
    } else {
        ChunkWriter<false> out(chunkBuffer, sourceMap_);
        copyPass(out);
    }
}

template <class Out>
void Scanner::copyPass(Out& out) {
    inPlace_ = false;
    const std::size_t n = sourceText.size();
    out.clear();
    while (cursor < n && isSpace(byteAt(sourceText, cursor))) ++cursor;

    bool finished = false;
    while (cursor < n && !finished) {
        skipComments();
        if (scanState == SCAN_PRELUDE) {
            finished = copyPrelude(out);
        } else if (scanState == SCAN_AT_RULE_BLOCK) {
            out.clear();
            skipAtRuleBlock();
            scanState = SCAN_BLOCK_DONE;
            finished = true;
        } else if (scanState == SCAN_RULE_BLOCK) {
            copyRuleBlock(out);
            finished = true;
        } else {
            return;  // SCAN_BLOCK_DONE or a foreign value: nothing to read in this state
        }
    }
}

// One turn of the copying pass in a prelude; true when the pass is done
// (a "{" or an at-rule statement ended it, or the text did).
template <class Out>
bool Scanner::copyPrelude(Out& out) {
    const std::size_t n = sourceText.size();
    const std::string_view s = sourceText;
    const std::array<RunByte, 256>& kinds = stopBytes().prelude;
    out.clear();
    while (cursor < n && s[cursor] != '{' && s[cursor] != ';') {
        if (copyRun(s, cursor, out, kinds)) continue;
        skipComments();
        if (cursor >= n || s[cursor] == '{' || s[cursor] == ';') continue;
        const char c = s[cursor];
        if (c == '}') {
            // A "}" outside any block closes nothing: it goes with
            // the text in front of it, an "@" there included.
            out.clear();
            scanState = SCAN_PRELUDE;
            ++cursor;
            continue;
        }
        if (c == '@') scanState = SCAN_AT_RULE_BLOCK;
        if (isControl(static_cast<unsigned char>(c)))
            out.putControl(static_cast<unsigned char>(c), cursor);
        else
            out.put(c, cursor);
        ++cursor;
    }
    if (cursor >= n) return true;  // no "{" follows: the prelude comes to nothing
    if (scanState == SCAN_AT_RULE_BLOCK && s[cursor] == ';') {
        // An at-rule statement (an import, a character set): dropped,
        // together with one "}" right behind its ";".
        ++cursor;
        scanState = SCAN_PRELUDE;
        if (cursor < n && s[cursor] == '}') ++cursor;
        return true;
    }
    if (s[cursor] == '{') {
        scanState = out.text().find('@') != std::string::npos ? SCAN_AT_RULE_BLOCK : SCAN_RULE_BLOCK;
        ++cursor;
        return true;
    }
    ++cursor;  // a stray ";": the next turn starts a new prelude
    return false;
}

// The copying pass in a rule's block, up to its "}" or the end of the text.
template <class Out>
void Scanner::copyRuleBlock(Out& out) {
    const std::size_t n = sourceText.size();
    const std::string_view s = sourceText;
    const std::array<RunByte, 256>& kinds = stopBytes().block;
    out.clear();
    while (cursor < n && s[cursor] != '}') {
        if (copyRun(s, cursor, out, kinds)) continue;
        skipComments();
        if (cursor >= n) continue;
        // A "}" that a comment skip lands on is still copied; the
        // loop then stops in front of it.
        const char c = s[cursor];
        if (isControl(static_cast<unsigned char>(c)))
            out.putControl(static_cast<unsigned char>(c), cursor);
        else
            out.put(c, cursor);
        if (c != '}') ++cursor;
    }
    scanState = SCAN_BLOCK_DONE;
    if (cursor < n) ++cursor;  // past the "}"; an unclosed block ends with the text
}

}  // namespace qm
