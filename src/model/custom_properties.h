// Custom properties and var(): the resolution of a name whose rules hold
// declarations kept as text (Stylesheet::addCustom, addDeferred).
//
// Two scopes hold custom properties. The root scope is the rules whose
// selectors include ":root" or "html", merged in text order; a name's own
// scope is the rules of the name, merged as its declarations are. A name in
// the own scope shadows the root scope. A declaration holding var() is
// substituted when its name is resolved: each var(--n) or var(--n, fallback)
// becomes the own scope's --n, else the root scope's, else the fallback;
// text taken from the root scope is substituted there first. The result is
// read as if it had been written in the declaration's place (through a
// DeclarationExpander, which the reader provides), with the declaration's
// importance. A declaration that cannot be substituted gives nothing, so an
// earlier declaration of its property stands.
//
// The work is bounded: a root-scope property is substituted at most once
// per resolver (and a few times more when it was met too deep), a
// substitution nests at most MOST_VAR_LEVELS var() deep and gives at most
// LONGEST_SUBSTITUTION bytes, and the search stops where a limit is hit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/open_index.h"
#include "model/stylesheet.h"

namespace qm {

// A var() written in a declaration is level 1; one in the text it brings
// in, level 2; and so on.
inline constexpr int MOST_VAR_LEVELS = 16;
// The longest text a substitution may give.
inline constexpr std::size_t LONGEST_SUBSTITUTION = 8192;

// Whether a declaration's name is a custom property's: "--" and more.
inline bool isCustomPropertyName(std::string_view name) {
    return name.size() > 2 && name[0] == '-' && name[1] == '-';
}
// Where the first "var(" (any letter case) of text at or after from stands
// that is no part of a longer name nor inside a quoted string, or npos
// (from must not lie inside a quoted string).
std::size_t findVar(std::string_view text, std::size_t from = 0);

// Reads a declaration's substituted text as the reader reads a declaration
// of the property: the longhands it accepts go to out.
class DeclarationExpander {
public:
    virtual void expand(DeclarationSink& out, PropertyId id, std::string_view value) const = 0;

protected:
    ~DeclarationExpander() = default;
};

// Why a declaration could not be substituted.
enum class Unresolved : std::uint8_t {
    UNDEFINED,  // a custom property that neither scope defines, and no fallback
    CYCLE,      // a custom property that refers to itself, through others or not
    TOO_DEEP,   // var() nested more than MOST_VAR_LEVELS deep
    TOO_LONG,   // a text longer than LONGEST_SUBSTITUTION
    SYNTAX,     // a var() that is not var(--name) or var(--name, fallback)
};
// "undefined", "cycle", "too-deep", "too-long", "syntax".
const char* unresolvedName(Unresolved why);

// Hears of every declaration kept as text when a name is resolved.
class ResolutionObserver {
public:
    virtual ~ResolutionObserver() = default;
    // The root scope's own resolution (for its font size) is reported under
    // this name number.
    static constexpr std::size_t ROOT = std::size_t(-1);
    // written was substituted into text, which gave longhands longhands.
    virtual void substituted(std::size_t nameIndex, PropertyId id, std::string_view written, std::string_view text,
                             std::size_t longhands) = 0;
    // written could not be substituted; customName is the custom property
    // it came to grief on (empty for SYNTAX).
    virtual void unresolved(std::size_t nameIndex, PropertyId id, std::string_view written, Unresolved why,
                            std::string_view customName) = 0;
    // Before the declarations of a name, when every name is resolved for
    // an observer (observeResolution).
    virtual void resolving(std::size_t /*nameIndex*/, std::string_view /*name*/) {}
};

class StyleResolver {
public:
    // sheet must outlive the resolver and stay unchanged.
    StyleResolver(const Stylesheet& sheet, const DeclarationExpander& expander, ResolutionObserver* observer = nullptr);
    StyleResolver(const StyleResolver&) = delete;
    StyleResolver& operator=(const StyleResolver&) = delete;

    // The values of a name, as Stylesheet::resolve gives them, with the
    // declarations kept as text substituted and read. Returns true when
    // some values are the resolver's own texts, which last until the next
    // call; ordered() then holds the name's declarations in the order of
    // Stylesheet::declarationsFor. Returns false when every value lasts
    // as long as the resolver: views into the sheet, as resolve gives them,
    // or substitutions that depend on the root scope alone, kept once.
    bool resolve(std::size_t index, StyleValues& out) {
        if (!sheet_.hasDeferred()) {
            sheet_.resolve(index, out);
            return false;
        }
        return resolveKept(index, out);
    }
    const Stylesheet::Declarations& ordered() const { return ordered_; }

    // The font size of the root scope in pixels (16 unless it sets one):
    // the size of 1rem.
    double rootFontPixels() const { return rootPixels_; }

private:
    enum State : std::uint8_t { UNKNOWN, ACTIVE, DONE, FAILED };
    struct Var {
        std::string_view name;        // "--" and the rest, as declared
        std::string_view raw;         // the value as declared
        bool important = false;
        State state = UNKNOWN;
        bool hard = false;            // FAILED: whether no fallback can stand in
        Unresolved why = Unresolved::UNDEFINED;  // FAILED: why
        std::int8_t depth = 0;        // DONE: the deepest var() level of the substitution
        std::int8_t tooDeepAt = -1;   // the largest number of levels found too few
        std::uint32_t frame = 0;      // ACTIVE: its place on the stack of substitutions
        std::string_view failedName;  // FAILED: the custom property it came to grief on
        std::string_view value;       // DONE: the substituted text
    };
    // The custom properties of one scope, found by name.
    class Scope {
    public:
        Var* find(std::string_view name);
        // The entry of name, added when it is new; fresh tells which.
        Var& entry(std::string_view name, bool& fresh);
        bool empty() const { return vars_.empty(); }
        // Forgets every entry.
        void clear() {
            if (vars_.empty()) return;
            vars_.clear();
            index_.release();
        }

    private:
        OpenIndex index_;
        std::vector<Var> vars_;
    };

    // Texts that stay in place as long as the resolver: blocks that are
    // filled and never moved.
    class Texts {
    public:
        std::string_view keep(std::string_view text);
        std::size_t bytes() const { return bytes_; }
        // Forgets every text; the first block stays for the next ones.
        void clear() {
            if (blocks_.size() > 1 || firstRoom_ > BLOCK) {
                blocks_.clear();
                room_ = firstRoom_ = 0;
            }
            used_ = bytes_ = 0;
        }

    private:
        static constexpr std::size_t BLOCK = 16384;
        std::vector<std::unique_ptr<char[]>> blocks_;
        std::size_t used_ = 0, room_ = 0;  // of the last block
        std::size_t firstRoom_ = 0;
        std::size_t bytes_ = 0;  // kept since the last clear
    };

    enum Kind : std::uint8_t { OK, SOFT, HARD };
    struct Outcome {
        Kind kind = OK;
        Unresolved why = Unresolved::UNDEFINED;
        std::string_view name;
        int depth = 0;                   // OK: the deepest level reached
        std::uint32_t cycleFrame = 0;    // HARD CYCLE: where the cycle closes
    };
    // The text a substitution builds, and the one piece it consists of
    // when it is a single one (then the text need not be kept).
    struct Builder {
        std::string text;
        int pieces = 0;
        std::string_view last;
        bool append(std::string_view piece);
    };

    // A deferred declaration read against the root scope alone, known by
    // where its text lies, its length and its property.
    struct Expansion {
        const char* at = nullptr;
        std::uint32_t length = 0;
        PropertyId id = PROP_UNKNOWN;
        bool ok = false;
        Unresolved why = Unresolved::UNDEFINED;  // not ok: why, and the custom property
        std::string_view name;
        std::string_view text;                  // ok: the substituted text
        std::uint32_t firstLonghand = 0, longhandCount = 0;  // ok: what it gave, in expansionLonghands_
    };
    // The most bytes of such readings kept; beyond, each is read anew.
    static constexpr std::size_t MOST_KEPT_BYTES = std::size_t(1) << 22;
    // The most bytes of substituted custom properties kept in one scope:
    // beyond, a substitution is too long, so that properties that each
    // bring in a long text cannot make memory grow by their number times it.
    static constexpr std::size_t MOST_SCOPE_BYTES = std::size_t(1) << 25;
    const Expansion* rootOnly(const Stylesheet::DeclarationView& d);

    class Collector;
    bool resolveKept(std::size_t index, StyleValues& out);
    static void define(Scope& scope, std::string_view custom, bool important);
    bool resolveRules(std::size_t index, bool ownScope, StyleValues& out);
    bool defineOwnScope();
    bool takeDeferred(std::size_t index, const Stylesheet::DeclarationView& d, bool hasOwn, Builder& text,
                      Collector& collector);
    bool publish(std::size_t index, bool ownTexts, StyleValues& out);
    Outcome expand(std::string_view text, int level, int most, bool own, Builder& out);
    Outcome evaluate(Var& v, std::string_view name, int most, bool own);
    void take(PropertyId id, std::string_view value, bool important, bool kept);

    const Stylesheet& sheet_;
    const DeclarationExpander& expander_;
    ResolutionObserver* observer_;
    Scope root_;                          // the root scope
    Scope own_;                           // the own scope of the name being resolved
    Texts rootTexts_;                     // substituted root-scope values, and readings against them
    Texts ownTexts_;                      // substituted own-scope values of the name being resolved
    std::uint32_t frames_ = 0;            // substitutions under way
    std::vector<std::uint32_t> rules_;    // of the name being resolved
    std::vector<Expansion> expansions_;
    OpenIndex expansionIndex_;            // of expansions_
    std::vector<std::pair<PropertyId, std::string_view>> expansionLonghands_;
    std::size_t expansionBytes_ = 0;
    Builder scratch_;                     // the substitution of the declaration being read
    std::string values_;                  // the longhands it gave
    double rootPixels_ = 16;

    // The taken declarations of the name being resolved: a view into the
    // sheet, or a place in kept_.
    struct Taken {
        PropertyId id;
        bool kept;
        std::string_view sheetText;
        std::size_t offset, length;
    };
    std::vector<Taken> taken_;
    std::string kept_;                    // texts read from substitutions
    std::array<std::uint64_t, 2> importantSeen_{};
    Stylesheet::Declarations ordered_;
};

}  // namespace qm
