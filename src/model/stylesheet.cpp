// The style sheet in its flat arrays (see stylesheet.h).
#include "model/stylesheet.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/text.h"
#include "base/bytes.h"

namespace qm {

namespace {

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
    if (pieceOpen_) endPiece();
    pieceOpen_ = true;
}

std::uint32_t Stylesheet::endPiece() {
    if (!pieceOpen_) return EMPTY_PIECE;
    pieceOpen_ = false;
    if (entries_.size() == pieceStart_.back()) return EMPTY_PIECE;
    const std::uint32_t piece = offset32(pieceStart_.size() - 1);
    pieceStart_.push_back(offset32(entries_.size()));
    refs_.push_back(piece);
    if (pieceKeepsText_) {
        keptPieces_.push_back(piece);
        pieceKeepsText_ = false;
    }
    return piece;
}

void Stylesheet::endRule() {
    endPiece();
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

// The rule's pieces stay stored (the reader may refer to one again); only
// the rule's references to them go.
void Stylesheet::dropRule() {
    endPiece();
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
