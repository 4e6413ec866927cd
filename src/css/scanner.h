// The text scanner: the first stage of reading a style sheet.
//
// It reads the whole CSS text in place through a read cursor, and each pass cuts
// the next chunk out of the text: either the text in front of a "{" (a rule's
// selector prelude, or an at-rule's prelude) or the text between "{" and the
// first "}" (a declaration block). Comments, the HTML comment delimiters
// "<!--" and "-->" and control characters are removed on the way (white
// space among them becomes a space), and at-rules are recognised so that the
// rule parser can drop them: an at-rule's block is skipped whole, up to the
// "}" that matches its "{". There are no
// tokens: the output is the plain string chunkBuffer plus scanState, which
// says what kind of chunk was just read.
//
// All state lives in one Scanner object owned by one parse, so two parses on
// two threads cannot disturb each other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

enum ScanState : int {
    SCAN_PRELUDE = 1,        // reading the text in front of a "{"
    SCAN_RULE_BLOCK = 2,     // a rule's prelude was read; the next pass reads its block
    SCAN_BLOCK_DONE = 4,     // a declaration block (of a rule or an at-rule) was just read
    SCAN_AT_RULE_BLOCK = 6,  // an at-rule's prelude ended in "{"; the next pass reads its block
};

class Scanner {
public:
    // Discards any previous text, takes text up to its first NUL and puts
    // the cursor on the first character. The text is read in place, so it
    // must stay unchanged while the scanner reads it. False when the text is
    // empty (a null text counts as empty).
    bool loadText(const char* text);

    // True when the cursor is at or past the end of the text.
    bool atEnd() const { return cursor >= sourceText.size(); }

    // Advances the cursor over comments at the cursor, then over at most one
    // "<!--" and one "-->".
    void skipComments();

    // One scan pass: rewrites chunkBuffer and may change scanState. Expects
    // scanState to be SCAN_PRELUDE, SCAN_RULE_BLOCK or SCAN_AT_RULE_BLOCK;
    // in any other state it does nothing.
    void scanChunk();

    // The same pass, except that a rule's prelude or a block in which no
    // comment or delimiter starts is not copied but viewed where it stands
    // in the text, with its control characters still in it (the chunk that
    // scanChunk would make is that view without them). chunk() gives the
    // chunk of either kind of pass, chunkInPlace() tells the two apart.
    void scanChunkInPlace();
    std::string_view chunk() const { return inPlace_ ? inPlaceChunk_ : std::string_view(chunkBuffer); }
    bool chunkInPlace() const { return inPlace_; }
    // Whether the chunk of the last pass, control characters dropped, is
    // non-empty.
    bool chunkHasText() const;
    // Whether it holds more than white space and control characters (a
    // block of only white space and comments holds nothing).
    bool chunkHasNonBlank() const;

    // The caller of scanChunk reads both of these and resets scanState to
    // SCAN_PRELUDE after every SCAN_BLOCK_DONE.
    std::string chunkBuffer;             // the chunk of the last pass (empty after an in-place pass)
    ScanState scanState = SCAN_PRELUDE;  // what the scanner is reading now

    // Position of the next character to read (for tests).
    std::size_t position() const { return cursor; }

    // Whether the copying passes record, for each byte they write into
    // chunkBuffer, the place in the text of the byte it stands for. Off
    // after construction: the ordinary read never looks, so it does not
    // pay for it.
    void keepSourceMap(bool keep) { keepMap_ = keep; }
    // Where the byte i of chunk() stands in the text: for an in-place chunk
    // i bytes behind its start; for a copied one (with keepSourceMap set,
    // and i below its size) the byte it was copied from, or the white-space
    // control character its space stands for.
    std::size_t sourceOffset(std::size_t i) const {
        return inPlace_ ? std::size_t(inPlaceChunk_.data() - sourceText.data()) + i : sourceMap_[i];
    }

private:
    void skipAtRuleBlock();
    // The copying pass and its two loops, writing through Out (a chunk
    // writer that keeps the source map or not).
    template <class Out>
    void copyPass(Out& out);
    template <class Out>
    bool copyPrelude(Out& out);
    template <class Out>
    void copyRuleBlock(Out& out);

    std::string_view sourceText;  // the text being parsed; its terminating zero follows it
    std::size_t cursor = 0;  // next character to read; never past the end
    std::string_view inPlaceChunk_;  // the chunk of an in-place pass
    bool inPlace_ = false;           // the last pass was in place
    bool keepMap_ = false;                  // keepSourceMap
    std::vector<std::size_t> sourceMap_;    // of each byte of chunkBuffer, while keepMap_
};

}  // namespace qm
