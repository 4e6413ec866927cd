// The remembered pieces (see piece_memo.h).
#include "css/piece_memo.h"

namespace qm {

void PieceMemo::remember(std::string_view text, unsigned tag, std::uint32_t hash, std::uint32_t piece) {
    if (memos_.size() >= kMostPieces || text.size() > kLongestPiece) return;
    const OpenIndex::Place at = slots_.place(hash, same(text, tag));
    if (at.entry != OpenIndex::NONE) return;
    // Within kMostPieces pieces of kLongestPiece bytes, every offset fits.
    const auto offset = static_cast<std::uint32_t>(text_.size());
    text_.append(text.data(), text.size());
    memos_.push_back(Memo{offset, static_cast<std::uint32_t>(text.size()), tag, piece});
    slots_.add(at, hash);
}

}  // namespace qm
