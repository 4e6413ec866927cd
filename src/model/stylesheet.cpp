// The style sheet in its flat arrays (see stylesheet.h).
#include "model/stylesheet.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/text.h"
#include "base/bytes.h"

namespace qm {

namespace {

// Bounds of the remembered pieces: longer pieces are not remembered, and no
// more are once this many are, so that the memory of pieces
// takes stays small whatever the text.
constexpr std::size_t kLongestPiece = 128;
constexpr std::size_t kMostPieces = 4096;  // the slot table grows to twice as many slots

// The bytes [p, p + n) for n < 8 in one word (the same as little-endian
// loading them with zeros behind).
std::uint64_t loadShort(const char* p, std::size_t n) {
    std::uint64_t k = 0;
    for (std::size_t i = 0; i < n; ++i) k |= std::uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
    return k;
}

// A hash of the whole text: eight bytes at a step, and for the tail the
// last eight bytes (overlapping the steps) when the text has them.
std::uint32_t textHash(std::string_view text) {
    const char* p = text.data();
    const std::size_t n = text.size();
    std::uint64_t h = HASH_START;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) h = hashStep(h, load64(p + i));
    if (i < n) h = hashStep(h, n >= 8 ? load64(p + n - 8) : loadShort(p, n));
    return hashFinish(h, n);
}

// Whether text holds a byte of 0x80 or more, eight bytes at a step.
bool hasHighByte(std::string_view text) {
    const char* p = text.data();
    const std::size_t n = text.size();
    std::uint64_t bits = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) bits |= load64(p + i);
    if (i < n) bits |= n >= 8 ? load64(p + n - 8) : loadShort(p, n);
    return (bits & 0x8080808080808080ull) != 0;
}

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

std::uint32_t Stylesheet::offset32(std::size_t n) {
    if (n >= NONE) throw std::bad_alloc();
    return static_cast<std::uint32_t>(n);
}

void Stylesheet::addSelector(std::string_view text) {
    staged_.emplace_back(stagedText_.size(), text.size());
    stagedText_.append(text.data(), text.size());
}

void Stylesheet::add(PropertyId id, std::string_view value) {
    if (id < 1 || id > PROPERTY_COUNT) return;
    if (!pieceOpen_) beginPiece();
    value = strippedQuotes(value);
    // A shorthand gives the same text to several longhands in a row; they
    // share one copy.
    if (!entries_.empty()) {
        const Entry& last = entries_.back();
        if (valueOf(last) == value) {
            entries_.push_back(Entry{last.offset, last.length, id, important_});
            return;
        }
    }
    const std::uint32_t offset = offset32(values_.size());
    offset32(values_.size() + value.size());
    values_.append(value.data(), value.size());
    entries_.push_back(Entry{offset, static_cast<std::uint32_t>(value.size()), id, important_});
}

void Stylesheet::addCustom(std::string_view name, std::string_view value) {
    if (!pieceOpen_) beginPiece();
    const std::uint32_t offset = offset32(values_.size());
    offset32(values_.size() + name.size() + 1 + value.size());
    values_.append(name.data(), name.size());
    values_.push_back(':');
    values_.append(value.data(), value.size());
    entries_.push_back(Entry{offset, static_cast<std::uint32_t>(name.size() + 1 + value.size()), PROP_UNKNOWN,
                             important_, KIND_CUSTOM});
    keptText_ = pieceKeepsText_ = true;
}

void Stylesheet::addDeferred(PropertyId id, std::string_view value) {
    if (!pieceOpen_) beginPiece();
    const std::uint32_t offset = offset32(values_.size());
    offset32(values_.size() + value.size());
    values_.append(value.data(), value.size());
    entries_.push_back(Entry{offset, static_cast<std::uint32_t>(value.size()), id, important_, KIND_DEFERRED});
    keptText_ = pieceKeepsText_ = true;
}

void Stylesheet::beginPiece() {
    if (pieceOpen_) closePiece();
    pieceOpen_ = true;
}

std::uint32_t Stylesheet::closePiece() {
    if (!pieceOpen_) return NONE;
    pieceOpen_ = false;
    if (entries_.size() == pieceStart_.back()) return NONE;
    const std::uint32_t piece = offset32(pieceStart_.size() - 1);
    pieceStart_.push_back(offset32(entries_.size()));
    refs_.push_back(piece);
    if (pieceKeepsText_) {
        keptPieces_.push_back(piece);
        pieceKeepsText_ = false;
    }
    return piece;
}

void Stylesheet::endPiece(std::string_view text, unsigned tag, std::uint32_t hash) {
    const std::uint32_t piece = closePiece();
    if (memos_.size() >= kMostPieces || text.size() > kLongestPiece) return;
    // At most half full, as the name table; it grows before the lookup.
    if (2 * (memos_.size() + 1) > memoSlots_.size()) growMemoSlots();
    const std::uint32_t slot = memoSlot(text, tag, hash);
    if (memoSlots_[slot] != NONE) return;
    const std::uint32_t offset = offset32(memoText_.size());
    memoText_.append(text.data(), text.size());
    memos_.push_back(Memo{offset, static_cast<std::uint32_t>(text.size()), hash, tag, piece});
    memoSlots_[slot] = static_cast<std::uint32_t>(memos_.size() - 1);
}

void Stylesheet::endRule() {
    closePiece();
    const std::uint32_t rule = offset32(ruleCount());
    for (const auto& [offset, length] : staged_) {
        Name& name = names_[nameIndex(std::string_view(stagedText_.data() + offset, length))];
        // A rule that holds a name twice counts once.
        if (name.lastRule == rule) continue;
        const std::uint32_t use = offset32(uses_.size());
        uses_.push_back(Use{rule, NONE});
        if (name.firstUse == NONE)
            name.firstUse = use;
        else
            uses_[name.lastUse].next = use;
        name.lastUse = use;
        name.lastRule = rule;
    }
    ruleStart_.push_back(offset32(refs_.size()));
    staged_.clear();
    stagedText_.clear();
}

// The rule's pieces stay stored (a remembered one may come again); only
// the rule's references to them go.
void Stylesheet::dropRule() {
    closePiece();
    refs_.resize(ruleStart_.back());
    staged_.clear();
    stagedText_.clear();
}

std::uint32_t Stylesheet::nameIndex(std::string_view text) {
    const std::uint32_t hash = textHash(text);
    const std::uint64_t tag = std::uint64_t(hash) << 32;
    if (!slots_.empty()) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t s = hash & mask; slots_[s] != EMPTY_SLOT; s = (s + 1) & mask) {
            // The slot's hash answers for every other name without a look
            // at the name itself.
            if ((slots_[s] & ~std::uint64_t(NONE)) != tag) continue;
            const std::uint32_t index = static_cast<std::uint32_t>(slots_[s]);
            const Name& n = names_[index];
            if (n.length == text.size() && sameBytes(nameText_.data() + n.offset, text.data(), text.size()))
                return index;
        }
    }
    // At most half full, so that probe runs stay short. The table grows
    // before anything else changes.
    if (2 * (names_.size() + 1) > slots_.size()) growSlots();
    const std::uint32_t index = offset32(names_.size());
    const std::uint32_t offset = offset32(nameText_.size());
    offset32(nameText_.size() + text.size() + 1);
    nameText_.append(text.data(), text.size());
    nameText_.push_back('\0');
    if (!nonAsciiNames_) nonAsciiNames_ = hasHighByte(text);
    names_.push_back(Name{offset, static_cast<std::uint32_t>(text.size()), NONE, NONE, NONE});
    const std::size_t mask = slots_.size() - 1;
    std::size_t s = hash & mask;
    while (slots_[s] != EMPTY_SLOT) s = (s + 1) & mask;
    slots_[s] = tag | index;
    return index;
}

// The slots hold the names' hashes, so the table is rebuilt from itself.
void Stylesheet::growSlots() {
    std::vector<std::uint64_t> slots(slots_.empty() ? 64 : 2 * slots_.size(), EMPTY_SLOT);
    const std::size_t mask = slots.size() - 1;
    for (const std::uint64_t entry : slots_) {
        if (entry == EMPTY_SLOT) continue;
        std::size_t s = (entry >> 32) & mask;
        while (slots[s] != EMPTY_SLOT) s = (s + 1) & mask;
        slots[s] = entry;
    }
    slots_.swap(slots);
}

void Stylesheet::growMemoSlots() {
    memoSlots_ = slotTable(memoSlots_.empty() ? 64 : 2 * memoSlots_.size(), memos_.size(), NONE,
                           [this](std::size_t i) { return memos_[i].hash; });
}

std::uint32_t Stylesheet::memoSlot(std::string_view text, unsigned tag, std::uint32_t hash) const {
    const std::size_t mask = memoSlots_.size() - 1;
    std::size_t s = hash & mask;
    for (; memoSlots_[s] != NONE; s = (s + 1) & mask) {
        const Memo& m = memos_[memoSlots_[s]];
        if (m.hash == hash && m.tag == tag && m.length == text.size() &&
            sameBytes(memoText_.data() + m.text, text.data(), text.size()))
            break;
    }
    return static_cast<std::uint32_t>(s);
}

bool Stylesheet::repeatPiece(std::string_view text, unsigned tag, std::uint32_t hash) {
    if (memos_.empty() || text.size() > kLongestPiece) return false;
    const std::uint32_t slot = memoSlot(text, tag, hash);
    if (memoSlots_[slot] == NONE) return false;
    if (pieceOpen_) closePiece();
    const std::uint32_t piece = memos_[memoSlots_[slot]].piece;
    if (piece != NONE) refs_.push_back(piece);  // an empty piece adds nothing
    return true;
}

void Stylesheet::resolve(std::size_t index, StyleValues& out) const {
    out.clear();
    forEachTakenEntry(index, [&](const Entry& e) { out.set(e.id, valueOf(e)); });
}

void Stylesheet::declarationsFor(std::size_t index, Declarations& out) const {
    out.clear();
    forEachTakenEntry(index, [&](const Entry& e) { out.emplace_back(e.id, valueOf(e)); });
}

std::size_t Stylesheet::piecesOf(std::size_t index, std::span<std::uint32_t> out) const {
    std::size_t count = 0;
    for (std::uint32_t u = names_[index].firstUse; u != NONE; u = uses_[u].next) {
        const std::uint32_t rule = uses_[u].rule;
        const std::uint32_t first = ruleStart_[rule], end = ruleStart_[rule + 1];
        if (end - first > out.size() - count) return NO_PIECES;
        for (std::uint32_t r = first; r < end; ++r) out[count++] = refs_[r];
    }
    return count;
}

bool Stylesheet::ruleHasKeptText(std::uint32_t rule) const {
    if (!keptText_) return false;
    for (std::uint32_t r = ruleStart_[rule]; r < ruleStart_[rule + 1]; ++r) {
        const std::uint32_t piece = refs_[r];
        if (pieceKept_.empty() ? std::binary_search(keptPieces_.begin(), keptPieces_.end(), piece)
                               : pieceKept_[piece] != 0)
            return true;
    }
    return false;
}

void Stylesheet::finishReading() {
    if (keptText_ && pieceKept_.empty()) {
        pieceKept_.assign(pieceStart_.size(), 0);
        for (const std::uint32_t piece : keptPieces_) pieceKept_[piece] = 1;
        std::vector<std::uint32_t>().swap(keptPieces_);
    }
    std::string().swap(memoText_);
    std::vector<Memo>().swap(memos_);
    std::vector<std::uint32_t>().swap(memoSlots_);
    std::vector<std::uint64_t>().swap(slots_);
    std::string().swap(stagedText_);
    std::vector<std::pair<std::size_t, std::size_t>>().swap(staged_);
}

void Stylesheet::release() {
    finishReading();
    std::string().swap(values_);
    std::vector<Entry>().swap(entries_);
    std::vector<std::uint32_t>().swap(pieceStart_);
    std::vector<std::uint32_t>().swap(refs_);
    std::vector<std::uint32_t>().swap(ruleStart_);
    std::string().swap(nameText_);
    std::vector<Name>().swap(names_);
    std::vector<Use>().swap(uses_);
    std::vector<std::uint8_t>().swap(pieceKept_);
}

}  // namespace qm
