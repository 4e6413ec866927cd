// The import's flat style sheet (see flat_sheet.h).
#include "model/flat_sheet.h"

#include <cstring>
#include <new>

#include "css/text.h"

namespace qm {

namespace {

// Bounds of the remembered pieces: longer pieces are not remembered, and no
// more are once this many are, so that the memory they take stays small
// whatever the text.
constexpr std::size_t kLongestPiece = 128;
constexpr std::size_t kMostPieces = 4096;  // the slot table has twice as many slots

std::uint64_t load64(const char* p) {
    std::uint64_t k;
    std::memcpy(&k, p, 8);
    return k;
}

// The bytes [p, p + n) for n < 8 in one word (the same as little-endian
// loading them with zeros behind).
std::uint64_t loadShort(const char* p, std::size_t n) {
    std::uint64_t k = 0;
    for (std::size_t i = 0; i < n; ++i) k |= std::uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
    return k;
}

std::uint64_t mix(std::uint64_t h, std::uint64_t k) {
    h = (h ^ k) * 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 32);
}

// A hash of the whole text: eight bytes at a step, and for the tail the
// last eight bytes (overlapping the steps) when the text has them.
std::uint32_t textHash(std::string_view text, std::uint64_t seed = 0) {
    const char* p = text.data();
    const std::size_t n = text.size();
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n ^ (seed << 40);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) h = mix(h, load64(p + i));
    if (i < n) h = mix(h, n >= 8 ? load64(p + n - 8) : loadShort(p, n));
    h *= 0xC4CEB9FE1A85EC53ull;
    return static_cast<std::uint32_t>(h ^ (h >> 29));
}

}  // namespace

std::uint32_t FlatSheet::offset32(std::size_t n) {
    if (n >= NONE) throw std::bad_alloc();
    return static_cast<std::uint32_t>(n);
}

void FlatSheet::addSelector(std::string_view text) {
    staged_.emplace_back(stagedText_.size(), text.size());
    stagedText_.append(text.data(), text.size());
}

void FlatSheet::add(PropertyId id, std::string_view value) {
    if (id < 1 || id > PROPERTY_COUNT) return;
    value = strippedQuotes(value);
    // A shorthand gives the same text to several longhands in a row; they
    // share one copy.
    if (!entries_.empty()) {
        const Entry& last = entries_.back();
        if (valueOf(last) == value) {
            entries_.push_back(Entry{last.offset, last.length, id});
            return;
        }
    }
    const std::uint32_t offset = offset32(values_.size());
    offset32(values_.size() + value.size());
    values_.append(value.data(), value.size());
    entries_.push_back(Entry{offset, static_cast<std::uint32_t>(value.size()), id});
}

void FlatSheet::endRule() {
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
    ruleStart_.push_back(offset32(entries_.size()));
    valuesKept_ = values_.size();
    staged_.clear();
    stagedText_.clear();
}

void FlatSheet::dropRule() {
    // A remembered piece must not point at values that go now.
    if (entries_.size() > ruleStart_.back()) forgetPieces();
    entries_.resize(ruleStart_.back());
    values_.resize(valuesKept_);
    staged_.clear();
    stagedText_.clear();
}

std::uint32_t FlatSheet::nameIndex(std::string_view text) {
    const std::uint32_t hash = textHash(text);
    if (!slots_.empty()) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t s = hash & mask; slots_[s] != NONE; s = (s + 1) & mask) {
            const Name& n = names_[slots_[s]];
            if (n.hash == hash && name(slots_[s]) == text) return slots_[s];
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
    names_.push_back(Name{offset, static_cast<std::uint32_t>(text.size()), hash, NONE, NONE, NONE});
    const std::size_t mask = slots_.size() - 1;
    std::size_t s = hash & mask;
    while (slots_[s] != NONE) s = (s + 1) & mask;
    slots_[s] = index;
    return index;
}

void FlatSheet::growSlots() {
    const std::size_t count = slots_.empty() ? 64 : 2 * slots_.size();
    std::vector<std::uint32_t> slots(count, NONE);
    const std::size_t mask = count - 1;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        std::size_t s = names_[i].hash & mask;
        while (slots[s] != NONE) s = (s + 1) & mask;
        slots[s] = static_cast<std::uint32_t>(i);
    }
    slots_.swap(slots);
}

std::uint32_t FlatSheet::pieceSlot(std::string_view text, unsigned tag, std::uint32_t hash) const {
    const std::size_t mask = pieceSlots_.size() - 1;
    std::size_t s = hash & mask;
    for (; pieceSlots_[s] != NONE; s = (s + 1) & mask) {
        const Piece& p = pieces_[pieceSlots_[s]];
        if (p.hash == hash && p.tag == tag && std::string_view(pieceText_.data() + p.text, p.length) == text) break;
    }
    return static_cast<std::uint32_t>(s);
}

bool FlatSheet::repeatPiece(std::string_view text, unsigned tag) {
    if (pieces_.empty() || text.size() > kLongestPiece) return false;
    const std::uint32_t slot = pieceSlot(text, tag, textHash(text, tag));
    if (pieceSlots_[slot] == NONE) return false;
    const Piece& p = pieces_[pieceSlots_[slot]];
    for (std::uint32_t i = 0; i < p.entryCount; ++i) entries_.push_back(pieceEntries_[p.firstEntry + i]);
    return true;
}

void FlatSheet::rememberPiece(std::string_view text, unsigned tag, std::size_t mark) {
    if (pieces_.size() >= kMostPieces || text.size() > kLongestPiece) return;
    if (pieceSlots_.empty()) pieceSlots_.assign(2 * kMostPieces, NONE);
    const std::uint32_t hash = textHash(text, tag);
    const std::uint32_t slot = pieceSlot(text, tag, hash);
    if (pieceSlots_[slot] != NONE) return;
    const std::uint32_t offset = offset32(pieceText_.size());
    pieceText_.append(text.data(), text.size());
    const std::uint32_t first = offset32(pieceEntries_.size());
    pieceEntries_.insert(pieceEntries_.end(), entries_.begin() + std::ptrdiff_t(mark), entries_.end());
    pieces_.push_back(Piece{offset, static_cast<std::uint32_t>(text.size()), hash, tag, first,
                            static_cast<std::uint32_t>(entries_.size() - mark)});
    pieceSlots_[slot] = static_cast<std::uint32_t>(pieces_.size() - 1);
}

void FlatSheet::forgetPieces() {
    pieceText_.clear();
    pieces_.clear();
    pieceEntries_.clear();
    pieceSlots_.clear();
}

void FlatSheet::resolve(std::size_t index, StyleValues& out) const {
    out.clear();
    for (std::uint32_t u = names_[index].firstUse; u != NONE; u = uses_[u].next) {
        const std::uint32_t rule = uses_[u].rule;
        for (std::uint32_t e = ruleStart_[rule]; e < ruleStart_[rule + 1]; ++e)
            out.set(entries_[e].id, valueOf(entries_[e]));
    }
}

void FlatSheet::declarationsFor(std::size_t index,
                                std::vector<std::pair<PropertyId, std::string_view>>& out) const {
    out.clear();
    for (std::uint32_t u = names_[index].firstUse; u != NONE; u = uses_[u].next) {
        const std::uint32_t rule = uses_[u].rule;
        for (std::uint32_t e = ruleStart_[rule]; e < ruleStart_[rule + 1]; ++e)
            out.emplace_back(entries_[e].id, valueOf(entries_[e]));
    }
}

}  // namespace qm
