// The text scanner: cuts CSS text into preludes and declaration blocks.
//
// What one pass recognises, at the cursor (controls are dropped from every
// chunk, comments and delimiters may appear between any two characters):
//
//   pass        := ws* ( prelude-pass | block-pass )
//   prelude     := { char - "{" - ";" }
//   prelude-pass:= { prelude ";" }             text before a stray ";" is dropped
//                  ( prelude "{"               -> SCAN_RULE_BLOCK, or
//                                                 SCAN_AT_RULE_BLOCK with an "@"
//                  | prelude-with-"@" ";" ["}"] ) an at-rule statement: dropped
//   block-pass  := { char - "}" } ( "}" | end ) -> SCAN_BLOCK_DONE
//   comment     := "/*" { char } "*/"          the "*" of "/*" may start "*/"
//   delimiter   := "<!--" | "-->"              only with five characters left
//
// A block ends at the first "}": there is no nesting, and quotes,
// parentheses and backslashes mean nothing to the scanner. A prelude that no
// "{" follows before the end of the text produces nothing.
//
// Both loops copy runs of ordinary characters in one go. A character is
// ordinary when the character-by-character step would do nothing with it but
// append it and advance: it cannot start a comment ("/") or a delimiter
// ("<", "-"), it is no control character and it ends nothing ("{", ";", "@"
// in a prelude; "}" in a block). The result is the same as stepping one
// character at a time.
#include "css/scanner.h"

#include <array>
#include <cstring>
#include <string_view>

#include "css/text.h"

namespace qm {
namespace {

// Bytes that end a fast run and take the full step, in preludes and in
// blocks.
struct StopBytes {
    std::array<bool, 256> prelude{};  // true: not copied by the fast run in a prelude
    std::array<bool, 256> block{};    // true: not copied by the fast run in a block
};

StopBytes makeStopBytes() {
    StopBytes t;
    for (int c = 0; c < 256; ++c) {
        bool common = isControl(static_cast<unsigned char>(c)) || c == '/' || c == '<' || c == '-';
        t.prelude[c] = common || c == '{' || c == ';' || c == '@';
        t.block[c] = common || c == '}';
    }
    return t;
}

// Built on first use, so that no order of static initialisation matters.
const StopBytes& stopBytes() {
    static const StopBytes table = makeStopBytes();
    return table;
}

inline unsigned char byteAt(const std::string& s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

}  // namespace

bool Scanner::loadText(const char* text) {
    sourceText.clear();
    if (text) sourceText.assign(text, std::strlen(text));
    cursor = 0;
    chunkBuffer.clear();
    return !sourceText.empty();
}

void Scanner::skipComments() {
    const std::size_t n = sourceText.size();
    const std::string_view text(sourceText);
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

void Scanner::scanChunk() {
    const std::size_t n = sourceText.size();
    const std::string& s = sourceText;
    const StopBytes& stop = stopBytes();
    chunkBuffer.clear();
    while (cursor < n && isSpace(byteAt(s, cursor))) ++cursor;

    bool finished = false;
    while (cursor < n && !finished) {
        skipComments();
        if (scanState == SCAN_PRELUDE) {
            chunkBuffer.clear();
            while (cursor < n && s[cursor] != '{' && s[cursor] != ';') {
                std::size_t run = cursor;
                while (run < n && !stop.prelude[byteAt(s, run)]) ++run;
                if (run > cursor) {
                    chunkBuffer.append(s, cursor, run - cursor);
                    cursor = run;
                    continue;
                }
                skipComments();
                if (cursor >= n || s[cursor] == '{' || s[cursor] == ';') continue;
                const char c = s[cursor];
                if (c == '@') scanState = SCAN_AT_RULE_BLOCK;
                if (!isControl(static_cast<unsigned char>(c))) chunkBuffer.push_back(c);
                ++cursor;
            }
            if (cursor >= n) break;  // no "{" follows: the prelude comes to nothing
            if (scanState == SCAN_AT_RULE_BLOCK && s[cursor] == ';') {
                // An at-rule statement (an import, a character set): dropped,
                // together with one "}" right behind its ";".
                ++cursor;
                scanState = SCAN_PRELUDE;
                if (cursor < n && s[cursor] == '}') ++cursor;
                finished = true;
            } else if (s[cursor] == '{') {
                scanState = chunkBuffer.find('@') != std::string::npos ? SCAN_AT_RULE_BLOCK : SCAN_RULE_BLOCK;
                ++cursor;
                finished = true;
            } else {
                ++cursor;  // a stray ";": the next turn starts a new prelude
            }
        } else if (scanState == SCAN_RULE_BLOCK || scanState == SCAN_AT_RULE_BLOCK) {
            chunkBuffer.clear();
            while (cursor < n && s[cursor] != '}') {
                std::size_t run = cursor;
                while (run < n && !stop.block[byteAt(s, run)]) ++run;
                if (run > cursor) {
                    chunkBuffer.append(s, cursor, run - cursor);
                    cursor = run;
                    continue;
                }
                skipComments();
                if (cursor >= n) continue;
                // A "}" that a comment skip lands on is still copied; the
                // loop then stops in front of it.
                const char c = s[cursor];
                if (!isControl(static_cast<unsigned char>(c))) chunkBuffer.push_back(c);
                if (c != '}') ++cursor;
            }
            scanState = SCAN_BLOCK_DONE;
            if (cursor < n) ++cursor;  // past the "}"; an unclosed block ends with the text
            finished = true;
        } else {
            return;  // SCAN_BLOCK_DONE or a foreign value: nothing to read in this state
        }
    }
}

}  // namespace qm
