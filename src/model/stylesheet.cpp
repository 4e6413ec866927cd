// The style sheet in its flat arrays (see stylesheet.h).
#include "model/stylesheet.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/bytes.h"
#include "base/text.h"

namespace qm {

// Stores CSS rules by appending to flat arrays and finds the declarations that apply to one
// selector text. Selector texts wait in staged_ while declarations go straight into entries_ and
// values_. endPiece closes a run of them and adds its number to the open rule; endRule then
// numbers the rule and links it into the use chain of each staged name. Lookups follow that chain
// through ruleStart_, refs_ and pieceStart_. They hand out views into values_, valid only until it
// grows or is released. offset32 throws before a number can reach the NONE marker.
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
        // Only the entry just before is compared, so the test stays cheap: four margin longhands
        // given "0" in a row store one "0" and four entries with the same offset.
        if (valueOf(last) == value) {
            entries_.push_back(Entry{last.offset, last.length, id, important_});
            return;
        }
    }
    const std::uint32_t offset = offset32(values_.size());
    // Called only for its check: the end of the text must fit too, and it is tested before
    // anything is appended, so a throw leaves values_ as it was.
    offset32(values_.size() + value.size());
    values_.append(value.data(), value.size());
    entries_.push_back(Entry{offset, static_cast<std::uint32_t>(value.size()), id, important_});
}

void Stylesheet::addCustom(std::string_view name, std::string_view value) {
    if (!pieceOpen_) beginPiece();
    const std::uint32_t offset = offset32(values_.size());
    // The 1 is the colon: the name "--a" with the value "red" is stored as "--a:red", 7 bytes.
    offset32(values_.size() + name.size() + 1 + value.size());
    values_.append(name.data(), name.size());
    values_.push_back(':');
    values_.append(value.data(), value.size());
    entries_.push_back(Entry{offset, static_cast<std::uint32_t>(name.size() + 1 + value.size()), PROP_UNKNOWN,
                             important_, KIND_CUSTOM});
}

void Stylesheet::addDeferred(PropertyId id, std::string_view value) {
    if (!pieceOpen_) beginPiece();
    const std::uint32_t offset = offset32(values_.size());
    offset32(values_.size() + value.size());
    values_.append(value.data(), value.size());
    entries_.push_back(Entry{offset, static_cast<std::uint32_t>(value.size()), id, important_, KIND_DEFERRED});
    pieceDefers_ = true;
}

void Stylesheet::beginPiece() {
    if (pieceOpen_) endPiece();
    pieceOpen_ = true;
}

std::uint32_t Stylesheet::endPiece() {
    if (!pieceOpen_) return EMPTY_PIECE;
    pieceOpen_ = false;
    // An empty piece gets no number, so every stored piece has at least one entry.
    if (entries_.size() == pieceStart_.back()) return EMPTY_PIECE;
    // pieceStart_ holds one element more than there are pieces, so its size less one is the next
    // number: 0 for the first piece. Numbers only grow, which keeps deferredPieces_ sorted for the
    // binary search in ruleHasDeferred.
    const std::uint32_t piece = offset32(pieceStart_.size() - 1);
    pieceStart_.push_back(offset32(entries_.size()));
    refs_.push_back(piece);
    if (pieceDefers_) {
        deferredPieces_.push_back(piece);
        pieceDefers_ = false;
    }
    return piece;
}

void Stylesheet::endRule() {
    // The open piece must reach refs_ before ruleStart_ records where this rule ends.
    endPiece();
    const std::uint32_t rule = offset32(ruleCount());
    for (const auto& [offset, length] : staged_) {
        Name& name = names_[nameIndex(std::string_view(stagedText_.data() + offset, length))];
        // A rule that holds a name twice counts once.
        if (name.lastRule == rule) continue;
        const std::uint32_t use = offset32(uses_.size());
        uses_.push_back(Use{rule, NONE});
        // New uses go to the tail of the chain, so walking it visits rules in reading order, on
        // which "the last declaration wins" rests.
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
    const std::uint32_t hash = hashBytes(text.data(), text.size());
    const OpenIndex::Place at = nameSlots_.place(hash, [&](std::uint32_t index) {
        const Name& n = names_[index];
        return n.length == text.size() && sameBytes(nameText_.data() + n.offset, text.data(), text.size());
    });
    if (at.entry != OpenIndex::NONE) return at.entry;
    offset32(names_.size());
    const std::uint32_t offset = offset32(nameText_.size());
    offset32(nameText_.size() + text.size() + 1);
    nameText_.append(text.data(), text.size());
    nameText_.push_back('\0');
    if (!nonAsciiNames_) nonAsciiNames_ = hasHighByte(text.data(), text.size());
    names_.push_back(Name{offset, static_cast<std::uint32_t>(text.size()), NONE, NONE, NONE});
    return nameSlots_.add(at, hash);
}

void Stylesheet::resolve(std::size_t index, StyleValues& out) const {
    out.clear();
    // Later entries overwrite earlier ones in out. After "color: red !important", a normal "color:
    // blue" is never passed on, so red stays.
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
        // Written as a subtraction because count never exceeds out.size(): with room for 4 and 3
        // filled, a rule of 2 pieces gives 2 > 1 and stops before writing.
        if (end - first > out.size() - count) return NO_PIECES;
        for (std::uint32_t r = first; r < end; ++r) out[count++] = refs_[r];
    }
    return count;
}

bool Stylesheet::ruleHasDeferred(std::uint32_t rule) const {
    if (!hasDeferred()) return false;
    for (std::uint32_t r = ruleStart_[rule]; r < ruleStart_[rule + 1]; ++r) {
        const std::uint32_t piece = refs_[r];
        if (pieceDeferred_.empty() ? std::binary_search(deferredPieces_.begin(), deferredPieces_.end(), piece)
                                   : pieceDeferred_[piece] != 0)
            return true;
    }
    return false;
}

void Stylesheet::finishReading() {
    // The test lets release call this a second time without losing the flags already built.
    if (!deferredPieces_.empty() && pieceDeferred_.empty()) {
        pieceDeferred_.assign(pieceStart_.size(), 0);
        for (const std::uint32_t piece : deferredPieces_) pieceDeferred_[piece] = 1;
        // Swapping with a temporary gives the memory back, where clear would keep the capacity.
        std::vector<std::uint32_t>().swap(deferredPieces_);
    }
    nameSlots_.release();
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
    std::vector<std::uint8_t>().swap(pieceDeferred_);
}

}  // namespace qm
