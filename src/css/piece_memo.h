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

namespace qm {

class PieceMemo {
public:
    // The piece remembered for text and tag into piece, and true; false
    // when none is.
    bool find(std::string_view text, unsigned tag, std::uint32_t hash, std::uint32_t& piece) const {
        if (memos_.empty() || text.size() > kLongestPiece) return false;
        const std::uint32_t s = slot(text, tag, hash);
        if (slots_[s] == NONE) return false;
        piece = memos_[slots_[s]].piece;
        return true;
    }
    // Remembers piece under text and tag, unless the text is too long, as
    // many pieces as are kept are remembered already, or one is under the
    // same text and tag.
    void remember(std::string_view text, unsigned tag, std::uint32_t hash, std::uint32_t piece);

private:
    static constexpr std::uint32_t NONE = 0xFFFFFFFF;
    // Bounds of the remembered pieces: longer pieces are not remembered,
    // and no more are once this many are, so that the memory of pieces
    // takes stays small whatever the text.
    static constexpr std::size_t kLongestPiece = 128;
    static constexpr std::size_t kMostPieces = 4096;  // the slot table grows to twice as many slots

    // A remembered piece: its text in text_ and the piece it gave.
    struct Memo {
        std::uint32_t text;
        std::uint32_t length;
        std::uint32_t hash;  // of text and tag
        std::uint32_t tag;
        std::uint32_t piece;
    };

    std::uint32_t slot(std::string_view text, unsigned tag, std::uint32_t hash) const;
    void growSlots();

    std::string text_;                 // the remembered pieces' texts, back to back
    std::vector<Memo> memos_;
    std::vector<std::uint32_t> slots_;  // open addressing: NONE empty, else index into memos_
};

}  // namespace qm
