// The pieces the sheet builder has read before. The declarations of a rule
// come in pieces (the text between one ";" of a block and the next), the
// block reader turns a piece into declarations by its text alone, and style
// sheets repeat their pieces a great deal. So the builder remembers, for a
// bounded number of short pieces, the piece of the sheet that each gave,
// and a piece read again becomes only a reference to it.
//
// A piece is known by its text and a tag that says how it was read, and
// comes with a hash of both that the reader makes as it finds the piece
// (any function of the two, the same for every piece).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/open_index.h"

namespace qm {

class PieceMemo {
public:
    // The piece remembered for text and tag into piece, and true; false
    // when none is.
    bool find(std::string_view text, unsigned tag, std::uint32_t hash, std::uint32_t& piece) const;
    // Remembers piece under text and tag, unless the text is too long, as
    // many pieces as are kept are remembered already, or one is under the
    // same text and tag.
    void remember(std::string_view text, unsigned tag, std::uint32_t hash, std::uint32_t piece);

private:
    // Bounds of the remembered pieces: longer pieces are not remembered,
    // and no more are once this many are, so that the memory of pieces
    // takes stays small whatever the text.
    static constexpr std::size_t kLongestPiece = 128;
    static constexpr std::size_t kMostPieces = 4096;

    // A remembered piece: its text in text_ and the piece it gave.
    struct Memo {
        std::uint32_t text;
        std::uint32_t length;
        std::uint32_t tag;
        std::uint32_t piece;
    };
    // The test for the memo of text and tag, among those of the same hash.
    [[gnu::always_inline]] auto same(std::string_view text, unsigned tag) const {
        return [this, text, tag](std::uint32_t memo) {
            const Memo& m = memos_[memo];
            return m.tag == tag && m.length == text.size() && sameBytes(text_.data() + m.text, text.data(), text.size());
        };
    }

    std::string text_;       // the remembered pieces' texts, back to back
    std::vector<Memo> memos_;
    OpenIndex slots_;        // the memos by text and tag
};

inline bool PieceMemo::find(std::string_view text, unsigned tag, std::uint32_t hash, std::uint32_t& piece) const {
    if (text.size() > kLongestPiece) return false;
    const std::uint32_t memo = slots_.find(hash, same(text, tag));
    if (memo == OpenIndex::NONE) return false;
    piece = memos_[memo].piece;
    return true;
}

}  // namespace qm
