// The remembered pieces (see piece_memo.h), in an open-addressing table.
#include "css/piece_memo.h"

#include "base/bytes.h"

namespace qm {
namespace {

// An open-addressing table of count slots (a power of two) holding the
// numbers 0 .. n - 1, each probed for from hashOf(number); empty slots hold
// none.
template <class HashOf>
std::vector<std::uint32_t> slotTable(std::size_t count, std::size_t n, std::uint32_t none, HashOf hashOf) {
    std::vector<std::uint32_t> slots(count, none);
    const std::size_t mask = count - 1;
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t s = hashOf(i) & mask;
        while (slots[s] != none) s = (s + 1) & mask;
        slots[s] = static_cast<std::uint32_t>(i);
    }
    return slots;
}

}  // namespace

void PieceMemo::remember(std::string_view text, unsigned tag, std::uint32_t hash, std::uint32_t piece) {
    if (memos_.size() >= kMostPieces || text.size() > kLongestPiece) return;
    // At most half full, as the sheet's name table; it grows before the
    // lookup.
    if (2 * (memos_.size() + 1) > slots_.size()) growSlots();
    const std::uint32_t s = slot(text, tag, hash);
    if (slots_[s] != NONE) return;
    // Within kMostPieces pieces of kLongestPiece bytes, every offset fits.
    const auto offset = static_cast<std::uint32_t>(text_.size());
    text_.append(text.data(), text.size());
    memos_.push_back(Memo{offset, static_cast<std::uint32_t>(text.size()), hash, tag, piece});
    slots_[s] = static_cast<std::uint32_t>(memos_.size() - 1);
}

void PieceMemo::growSlots() {
    slots_ = slotTable(slots_.empty() ? 64 : 2 * slots_.size(), memos_.size(), NONE,
                       [this](std::size_t i) { return memos_[i].hash; });
}

std::uint32_t PieceMemo::slot(std::string_view text, unsigned tag, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t s = hash & mask;
    for (; slots_[s] != NONE; s = (s + 1) & mask) {
        const Memo& m = memos_[slots_[s]];
        if (m.hash == hash && m.tag == tag && m.length == text.size() &&
            sameBytes(text_.data() + m.text, text.data(), text.size()))
            break;
    }
    return static_cast<std::uint32_t>(s);
}

}  // namespace qm
