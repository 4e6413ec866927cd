// The style sheet: the rules read from CSS text, and per-name resolution.
//
// A rule is a list of selector texts and a list of declarations, a
// declaration a property and its value text. There is no cascade beyond "a
// later declaration replaces an earlier one": a rule applies to a name when
// one of its selectors has exactly that text (byte for byte, case
// sensitive), and the only merging happens when a name is resolved.
//
// The sheet keeps no more than that, in a few flat arrays instead of one
// object per rule, selector and declaration. Value texts lie back to back in
// one buffer; a declaration is its property and the place of its value
// there; the distinct selector texts (the names) are numbered in the order
// they first appear (the order of the import's records), and each has the
// chain of rules that hold it. Adding a rule costs a few appends, and
// resolving a name costs the declarations of its rules.
//
// The rule being read is staged: its selectors and declarations go in as
// the reader produces them, and endRule keeps them or dropRule forgets
// them, exactly when the reader has both a selector list and a declaration
// block, or not.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/open_index.h"
#include "model/tables.h"

namespace qm {

// Where the reader puts the longhands it accepts, in the order it produces
// them. value is the text as accepted: trailing white space removed, a pair
// of enclosing quotes still there (the receiver removes it).
class DeclarationSink {
public:
    virtual void add(PropertyId id, std::string_view value) = 0;

protected:
    ~DeclarationSink() = default;
};

// A set of properties, one bit each, for questions about several at once.
struct PropertyMask {
    std::array<std::uint64_t, 2> bits{};

    template <std::size_t N>
    constexpr explicit PropertyMask(const PropertyId (&ids)[N]) {
        for (PropertyId id : ids) bits[std::size_t(id) / 64] |= std::uint64_t(1) << (std::size_t(id) % 64);
    }
    // Calls f(PropertyId) for each property of the set, in ascending order.
    template <class F>
    void forEach(F&& f) const {
        for (std::size_t word = 0; word < bits.size(); ++word)
            for (std::uint64_t b = bits[word]; b != 0; b &= b - 1) f(PropertyId(word * 64 + std::countr_zero(b)));
    }
};

// The resolved values of one name: for each property 1..PROPERTY_COUNT,
// the value text of the last declaration that set it, or nothing. The texts
// are views into the Stylesheet (or whatever else filled the object).
// valueTextOf and valueIdOf are what the record mapping asks of them.
class StyleValues {
public:
    // Forgets every value.
    void clear() {
        set_ = {};
        text_ = {};
    }
    // Stores text under id (1..PROPERTY_COUNT), replacing what was there.
    void set(PropertyId id, std::string_view value) {
        values_[std::size_t(id)] = value;
        const std::uint64_t bit = std::uint64_t(1) << (std::size_t(id) % 64);
        set_[std::size_t(id) / 64] |= bit;
        if (value.empty())
            text_[std::size_t(id) / 64] &= ~bit;
        else
            text_[std::size_t(id) / 64] |= bit;
    }
    // Whether a value, or a non-empty value, is stored for one of the set.
    bool hasAny(const PropertyMask& m) const { return ((set_[0] & m.bits[0]) | (set_[1] & m.bits[1])) != 0; }
    bool hasAnyText(const PropertyMask& m) const { return ((text_[0] & m.bits[0]) | (text_[1] & m.bits[1])) != 0; }
    bool has(PropertyId id) const {
        return id >= 1 && id <= PROPERTY_COUNT && (set_[std::size_t(id) / 64] >> (std::size_t(id) % 64) & 1) != 0;
    }
    // The stored text, or the empty text when nothing is stored.
    std::string_view valueTextOf(PropertyId id) const {
        return has(id) ? values_[std::size_t(id)] : std::string_view();
    }
    // The keyword of the stored text (exact, lower case only); 0 when
    // nothing or the empty text is stored, or the text is no keyword.
    ValueId valueIdOf(PropertyId id) const {
        // Most properties asked about are not set: that answer costs no call.
        if (!has(id)) return VAL_UNKNOWN;
        const std::string_view text = values_[std::size_t(id)];
        return text.empty() ? VAL_UNKNOWN : valueIdByName(text);
    }
    bool empty() const { return (set_[0] | set_[1]) == 0; }
    // Calls f(PropertyId, std::string_view) for every stored value of the
    // properties in m, in ascending PropertyId order.
    template <class F>
    void forEachIn(const PropertyMask& m, F&& f) const {
        for (std::size_t word = 0; word < set_.size(); ++word) {
            for (std::uint64_t bits = set_[word] & m.bits[word]; bits != 0; bits &= bits - 1) {
                const std::size_t id = word * 64 + std::size_t(std::countr_zero(bits));
                f(PropertyId(id), values_[id]);
            }
        }
    }
    // Calls f(PropertyId, std::string_view) for every stored value, in
    // ascending PropertyId order.
    template <class F>
    void forEach(F&& f) const {
        for (std::size_t word = 0; word < set_.size(); ++word) {
            for (std::uint64_t bits = set_[word]; bits != 0; bits &= bits - 1) {
                const std::size_t id = word * 64 + std::size_t(std::countr_zero(bits));
                f(PropertyId(id), values_[id]);
            }
        }
    }

private:
    static_assert(PROPERTY_COUNT < 128, "two words of flags cover every property");
    std::array<std::string_view, PROPERTY_COUNT + 1> values_{};  // indexed by PropertyId
    std::array<std::uint64_t, 2> set_{};                        // bit id: values_[id] is stored
    std::array<std::uint64_t, 2> text_{};                       // bit id: and is not empty
};

class Stylesheet final : public DeclarationSink {
public:
    Stylesheet() = default;
    Stylesheet(const Stylesheet&) = delete;
    Stylesheet& operator=(const Stylesheet&) = delete;

    // ---- Reading a rule ----
    // A selector of the rule being read, its text already normalised.
    void addSelector(std::string_view text);
    // A declaration of the rule being read (DeclarationSink): one pair of
    // enclosing quotes is removed from value (the first and the last byte,
    // when each is a double or a single quotation mark). id is a property
    // of the table (1..PROPERTY_COUNT); others are ignored, and the reader
    // makes no other.
    void add(PropertyId id, std::string_view value) override;
    // Whether the declarations added from now on are important: within one
    // name, an important declaration is replaced only by a later important
    // one of the same property, never by a normal one.
    void setImportant(bool important) { important_ = important; }
    // A custom property of the rule being read ("--" and its name, case
    // sensitive), and a declaration whose value holds var(), of the
    // property id (a longhand or a shorthand): both are kept as text, in
    // their place among the declarations, with the importance of the
    // moment, and are read when a name is resolved (StyleResolver).
    // resolve and declarationsFor pass over them.
    void addCustom(std::string_view name, std::string_view value);
    void addDeferred(PropertyId id, std::string_view value);
    // Keeps the rule being read, with whatever it holds (possibly nothing).
    void endRule();
    // Forgets the rule being read.
    void dropRule();

    // ---- Pieces ----
    // The declarations of a rule come in pieces, each stored once: a rule
    // holds references to its pieces, and several rules (or one, several
    // times) may refer to the same piece. Which text gave which piece is
    // the reader's business.
    //
    // Starts a piece: the declarations added from now on make it (add
    // starts one itself when none is open).
    void beginPiece();
    // Ends the piece begun last and adds it to the rule being read; returns
    // its number, or EMPTY_PIECE when it holds no declaration (or none was
    // begun).
    static constexpr std::uint32_t EMPTY_PIECE = 0xFFFFFFFF;
    std::uint32_t endPiece();
    // Adds the piece with this number (one that endPiece gave, kept even
    // when its rule was dropped) to the rule being read, behind what the
    // rule holds; EMPTY_PIECE adds nothing.
    void addPieceRef(std::uint32_t piece) {
        if (pieceOpen_) endPiece();
        if (piece != EMPTY_PIECE) refs_.push_back(piece);
    }

    // Frees what only the reading of rules needs (the index of the names);
    // no rule may be read after it.
    void finishReading();
    // Frees everything; the sheet may then only be destroyed.
    void release();

    // ---- Reading the sheet ----
    bool isEmpty() const { return ruleStart_.size() <= 1; }
    std::size_t ruleCount() const { return ruleStart_.size() - 1; }
    // The distinct selector texts, numbered from 0 in the order in which
    // they first appear among the rules' selectors.
    std::size_t nameCount() const { return names_.size(); }
    // The text of a name, followed in memory by a zero byte.
    std::string_view name(std::size_t index) const {
        return std::string_view(nameText_.data() + names_[index].offset, names_[index].length);
    }
    // Whether some name holds a byte of 0x80 or more.
    bool hasNonAsciiName() const { return nonAsciiNames_; }
    // The merged values of the rules holding a name, into out: for each
    // property the last important declaration, or without one the last.
    void resolve(std::size_t index, StyleValues& out) const;
    // Every declaration of every rule holding a name that the cascade does
    // not discard, in rule order and declaration order, into out (cleared
    // first): a normal declaration behind an important one of the same
    // property is left out. A rule that holds the name twice counts once.
    using Declarations = std::vector<std::pair<PropertyId, std::string_view>>;
    void declarationsFor(std::size_t index, Declarations& out) const;
    // The numbers of the pieces of every rule holding a name, rule after
    // rule, into out; returns how many there are, or NO_PIECES when they do
    // not fit (out is then unspecified). Two names with the same pieces
    // have the same resolution and the same declarations, views of the
    // same texts.
    static constexpr std::size_t NO_PIECES = std::size_t(-1);
    std::size_t piecesOf(std::size_t index, std::span<std::uint32_t> out) const;

    // ---- Declarations kept as text ----
    enum DeclarationKind : std::uint8_t { KIND_LONGHAND = 0, KIND_CUSTOM = 1, KIND_DEFERRED = 2 };
    // Whether some rule holds a deferred declaration, and whether one rule
    // does (custom properties alone change no value).
    bool hasDeferred() const { return !deferredPieces_.empty() || !pieceDeferred_.empty(); }
    bool ruleHasDeferred(std::uint32_t rule) const;
    // One declaration as stored: a custom property's text is its name, a
    // ":" and its value.
    struct DeclarationView {
        PropertyId id;
        DeclarationKind kind;
        bool important;
        std::string_view text;
    };
    // Calls f(rule) for each rule holding a name, in order.
    template <class F>
    void forEachRuleOf(std::size_t index, F&& f) const {
        for (std::uint32_t u = names_[index].firstUse; u != NONE; u = uses_[u].next) f(uses_[u].rule);
    }
    // Calls f(DeclarationView) for each declaration of a rule, in order.
    template <class F>
    void forEachDeclarationOfRule(std::uint32_t rule, F&& f) const {
        forEachEntry(rule, [&](const Entry& e) { f(DeclarationView{e.id, DeclarationKind(e.kind), e.important, valueOf(e)}); });
    }

private:
    static constexpr std::uint32_t NONE = 0xFFFFFFFF;

    struct Entry {
        std::uint32_t offset;  // value text in values_
        std::uint32_t length;
        PropertyId id;
        bool important;        // declared "!important"
        std::uint8_t kind = KIND_LONGHAND;
    };
    struct Name {
        std::uint32_t offset;    // text in nameText_
        std::uint32_t length;
        std::uint32_t lastRule;  // the last rule that holds it
        std::uint32_t firstUse;  // its first entry in uses_
        std::uint32_t lastUse;   // its last entry in uses_
    };
    struct Use {
        std::uint32_t rule;  // a rule holding the name
        std::uint32_t next;  // the next use of the same name, or NONE
    };
    // The index of the name with this text, adding it when it is new.
    std::uint32_t nameIndex(std::string_view text);
    std::string_view valueOf(const Entry& e) const { return std::string_view(values_.data() + e.offset, e.length); }
    // Calls f(entry) for each declaration of a rule, in order.
    template <class F>
    void forEachEntry(std::uint32_t rule, F&& f) const {
        for (std::uint32_t r = ruleStart_[rule]; r < ruleStart_[rule + 1]; ++r)
            for (std::uint32_t e = pieceStart_[refs_[r]]; e < pieceStart_[refs_[r] + 1]; ++e) f(entries_[e]);
    }
    // Calls f(entry) for each declaration of the rules holding a name, in
    // order, that takes effect over those before it: all of them but a
    // normal one behind an important one of the same property.
    template <class F>
    void forEachTakenEntry(std::size_t index, F&& f) const {
        std::array<std::uint64_t, 2> important{};  // bit id: an important declaration of id came
        for (std::uint32_t u = names_[index].firstUse; u != NONE; u = uses_[u].next)
            forEachEntry(uses_[u].rule, [&](const Entry& e) {
                if (e.kind != KIND_LONGHAND) return;
                std::uint64_t& word = important[std::size_t(e.id) / 64];
                const std::uint64_t bit = std::uint64_t(1) << (std::size_t(e.id) % 64);
                if (e.important)
                    word |= bit;
                else if (word & bit)
                    return;
                f(e);
            });
    }
    // Offsets are 32-bit; beyond that the sheet is out of memory.
    static std::uint32_t offset32(std::size_t n);

    std::string values_;                         // every value text, back to back
    std::vector<Entry> entries_;                 // the declarations of every piece, piece after piece
    std::vector<std::uint32_t> pieceStart_{0};   // first entry of each piece, then one past the last
    bool pieceOpen_ = false;                     // entries_ ends with a piece not yet closed
    std::vector<std::uint32_t> refs_;            // the pieces of every rule, rule after rule
    std::vector<std::uint32_t> ruleStart_{0};    // first piece reference of each rule, then one past the last
    std::string nameText_;                       // each distinct selector text and a zero byte
    std::vector<Name> names_;                    // in the order of first appearance
    std::vector<Use> uses_;                      // the rules of every name
    OpenIndex nameSlots_;                        // the names by their texts
    bool nonAsciiNames_ = false;                 // some name holds a byte >= 0x80
    bool important_ = false;                     // what setImportant said last
    bool pieceDefers_ = false;                   // the open piece holds a deferred declaration
    std::vector<std::uint32_t> deferredPieces_;  // the pieces that hold one, ascending
    std::vector<std::uint8_t> pieceDeferred_;    // by piece, from finishReading on: 1 for those

    // The rule being read.
    std::string stagedText_;                                     // its selector texts, back to back
    std::vector<std::pair<std::size_t, std::size_t>> staged_;    // offset and length of each in stagedText_
};

}  // namespace qm
