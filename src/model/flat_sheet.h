// The style sheet the import reads CSS text into: the same rules as a
// Stylesheet, held in a few flat arrays instead of one object per rule,
// selector and declaration.
//
// The import needs no more of a rule than its declarations and the texts of
// its selectors, and of the style sheet no more than the resolution of a
// name: for each property, the value of the last declaration that set it in
// the rules holding the name. FlatSheet keeps exactly that. Value texts lie
// back to back in one buffer; a declaration is its property and the place of
// its value there; the distinct selector texts are numbered in the order
// they first appear (the order of the records), and each has the chain of
// rules that hold it. Adding a rule costs a few appends, and resolving a
// name costs the declarations of its rules.
//
// The rule being read is staged: its selectors and declarations go in as
// the reader produces them, and endRule keeps them or dropRule forgets
// them, exactly when the reader would add the rule to a Stylesheet or drop
// it.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/stylesheet.h"
#include "model/tables.h"

namespace qm {

// The resolved values of one name: for each property 1..PROPERTY_COUNT,
// the value text of the last declaration that set it, or nothing. The texts
// are views into the FlatSheet (or whatever else filled the object).
class StyleValues {
public:
    // Forgets every value.
    void clear() { set_ = {}; }
    // Stores text under id (1..PROPERTY_COUNT), replacing what was there.
    void set(PropertyId id, std::string_view text) {
        text_[std::size_t(id)] = text;
        set_[std::size_t(id) / 64] |= std::uint64_t(1) << (std::size_t(id) % 64);
    }
    bool has(PropertyId id) const {
        return id >= 1 && id <= PROPERTY_COUNT && (set_[std::size_t(id) / 64] >> (std::size_t(id) % 64) & 1) != 0;
    }
    // The stored text, or the empty text when nothing is stored.
    std::string_view value(PropertyId id) const { return has(id) ? text_[std::size_t(id)] : std::string_view(); }
    bool empty() const { return (set_[0] | set_[1]) == 0; }
    // Calls f(PropertyId, std::string_view) for every stored value, in
    // ascending PropertyId order.
    template <class F>
    void forEach(F&& f) const {
        for (std::size_t word = 0; word < set_.size(); ++word) {
            for (std::uint64_t bits = set_[word]; bits != 0; bits &= bits - 1) {
                const std::size_t id = word * 64 + std::size_t(std::countr_zero(bits));
                f(PropertyId(id), text_[id]);
            }
        }
    }

private:
    static_assert(PROPERTY_COUNT < 128, "two words of flags cover every property");
    std::array<std::string_view, PROPERTY_COUNT + 1> text_{};  // indexed by PropertyId
    std::array<std::uint64_t, 2> set_{};                      // bit id: text_[id] is stored
};

class FlatSheet final : public DeclarationSink {
public:
    FlatSheet() = default;
    FlatSheet(const FlatSheet&) = delete;
    FlatSheet& operator=(const FlatSheet&) = delete;

    // ---- Reading a rule ----
    // A selector of the rule being read, its text already normalised.
    void addSelector(std::string_view text);
    // A declaration of the rule being read (DeclarationSink): one pair of
    // enclosing quotes is removed from value, as the factory does. id is a
    // property of the table (1..PROPERTY_COUNT); the reader makes no other.
    void add(PropertyId id, std::string_view value) override;
    // Keeps the rule being read, with whatever it holds (possibly nothing).
    void endRule();
    // Forgets the rule being read.
    void dropRule();

    // ---- Declarations read before ----
    // The reader turns a piece of text into declarations by the text alone,
    // and style sheets repeat their declarations a great deal. So the sheet
    // remembers, for a bounded number of short pieces, which declarations a
    // piece gave, and gives them again for the same piece. A piece is known
    // by its text and a tag that says how it was read (the reader's
    // business); the declarations come back with the same values, which
    // stay where their first reading stored them.
    //
    // Adds the declarations that the same piece gave before to the rule
    // being read and returns true, or returns false when it is not
    // remembered.
    bool repeatPiece(std::string_view text, unsigned tag);
    // The count of declarations so far, to hand to rememberPiece.
    std::size_t declarationMark() const { return entries_.size(); }
    // Remembers that the piece gave the declarations added since mark.
    void rememberPiece(std::string_view text, unsigned tag, std::size_t mark);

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
    // The merged values of the rules holding a name, into out.
    void resolve(std::size_t index, StyleValues& out) const;
    // Every declaration of every rule holding a name, in rule order and
    // declaration order, into out (cleared first).
    void declarationsFor(std::size_t index, std::vector<std::pair<PropertyId, std::string_view>>& out) const;

private:
    static constexpr std::uint32_t NONE = 0xFFFFFFFF;

    struct Entry {
        std::uint32_t offset;  // value text in values_
        std::uint32_t length;
        PropertyId id;
    };
    struct Name {
        std::uint32_t offset;    // text in nameText_
        std::uint32_t length;
        std::uint32_t hash;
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
    void growSlots();
    std::string_view valueOf(const Entry& e) const { return std::string_view(values_.data() + e.offset, e.length); }
    // Offsets are 32-bit; beyond that the sheet is out of memory.
    static std::uint32_t offset32(std::size_t n);

    std::string values_;                   // every value text, back to back
    std::size_t valuesKept_ = 0;           // the bytes of values_ that kept rules use
    std::vector<Entry> entries_;           // every declaration, rule after rule
    std::vector<std::uint32_t> ruleStart_{0};  // first entry of each rule, then one past the last
    std::string nameText_;                 // each distinct selector text and a zero byte
    std::vector<Name> names_;              // in the order of first appearance
    std::vector<Use> uses_;                // the rules of every name
    std::vector<std::uint32_t> slots_;     // open addressing: NONE empty, else index into names_

    // Remembered pieces: their texts back to back, and the declarations
    // each gave.
    struct Piece {
        std::uint32_t text;        // offset in pieceText_
        std::uint32_t length;
        std::uint32_t hash;        // of text and tag
        std::uint32_t tag;
        std::uint32_t firstEntry;  // in pieceEntries_
        std::uint32_t entryCount;
    };
    std::uint32_t pieceSlot(std::string_view text, unsigned tag, std::uint32_t hash) const;
    void forgetPieces();
    std::string pieceText_;
    std::vector<Piece> pieces_;
    std::vector<Entry> pieceEntries_;
    std::vector<std::uint32_t> pieceSlots_;  // open addressing: NONE empty, else index into pieces_

    // The rule being read.
    std::string stagedText_;                                     // its selector texts, back to back
    std::vector<std::pair<std::size_t, std::size_t>> staged_;    // offset and length of each in stagedText_
};

}  // namespace qm
