// The in-memory style sheet: an ordered list of rules, each a list of
// selectors plus a list of declarations, with per-name resolution.
//
// There is no cascade beyond "a later declaration replaces an earlier one":
// a rule applies to a name when one of its selectors has exactly that text,
// and the only merging happens when a name is resolved. Both directions of
// the filter meet here: the import reads CSS into a Stylesheet and resolves
// style names; the export builds one from host records and writes it.
//
// Ownership: a Rule owns its selectors and declarations; a Stylesheet owns
// its rules and its resolved styles. Lists are vectors of unique_ptr.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/selector.h"
#include "model/tables.h"

namespace qm {

class Declaration {
public:
    Declaration(PropertyId id, std::string value) : id_(id), value_(std::move(value)) {}
    virtual ~Declaration() = default;
    // Same identifier and byte-identical value text.
    virtual bool equals(const Declaration& other) const;
    // Value text equal to text without regard to ASCII letter case.
    virtual bool valueEquals(const char* text) const;

    PropertyId propertyId() const { return id_; }
    const std::string& value() const { return value_; }
    std::pair<PropertyId, std::string> toPair() const { return {id_, value_}; }
    void assign(const std::pair<PropertyId, std::string>& pair) { id_ = pair.first; value_ = pair.second; }

private:
    PropertyId id_;      // 0 when the declaration is empty
    std::string value_;  // enclosing quotes already removed by the factory
};

// Made for color and background-color; behaves exactly like Declaration.
class ColorDecl : public Declaration {
public:
    using Declaration::Declaration;
    ~ColorDecl() override = default;
};

// Made for display; behaves exactly like Declaration.
class DisplayDecl : public Declaration {
public:
    using Declaration::Declaration;
    ~DisplayDecl() override = default;
};

using SelectorList = std::vector<std::unique_ptr<Selector>>;
using DeclarationList = std::vector<std::unique_ptr<Declaration>>;

// Where the reader puts the longhands it accepts, in the order it produces
// them. value is the text as accepted: trailing white space removed, a pair
// of enclosing quotes still there (the receiver removes it, as the factory
// does).
class DeclarationSink {
public:
    virtual void add(PropertyId id, std::string_view value) = 0;

protected:
    ~DeclarationSink() = default;
};

// Makes a Declaration of each longhand through the factory and appends it to
// a list.
class DeclarationListSink final : public DeclarationSink {
public:
    explicit DeclarationListSink(DeclarationList& list) : list_(list) {}
    void add(PropertyId id, std::string_view value) override;

private:
    DeclarationList& list_;
};

struct Rule {
    SelectorList selectors;        // in the order written
    DeclarationList declarations;  // in the order produced (shorthands expanded)

    Rule() = default;
    Rule(const Rule&) = delete;
    Rule& operator=(const Rule&) = delete;
    // Declarations go first, then selectors, each list from last to first.
    ~Rule();
    // True when a non-null selector of the list has the given text.
    bool matches(std::string_view name) const;
};

// What applies to one name: for each property the value text of the last
// declaration that set it, in ascending PropertyId order.
class ResolvedStyle {
public:
    explicit ResolvedStyle(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    // Stores a copy of text under id, replacing what was stored before.
    void set(PropertyId id, std::string_view text);
    // The stored text, or the empty text when nothing is stored.
    std::string value(PropertyId id) const { return std::string(valueView(id)); }
    std::string_view valueView(PropertyId id) const;
    bool has(PropertyId id) const;
    // A plain Declaration with the stored pair, or identifier 0 and "".
    std::unique_ptr<Declaration> declaration(PropertyId id) const;
    bool empty() const { return values_.empty(); }
    const std::vector<std::pair<PropertyId, std::string>>& values() const { return values_; }

private:
    std::string name_;                                     // the name it was resolved for
    std::vector<std::pair<PropertyId, std::string>> values_;  // sorted by PropertyId
};

class Stylesheet {
public:
    Stylesheet() = default;
    Stylesheet(const Stylesheet&) = delete;
    Stylesheet& operator=(const Stylesheet&) = delete;
    // Rules go from the last added to the first, then the resolved styles.
    virtual ~Stylesheet();

    // Appends a rule and takes it over; null is ignored.
    void addRule(std::unique_ptr<Rule> rule);
    bool isEmpty() const { return rules_.empty(); }
    const std::vector<std::unique_ptr<Rule>>& rules() const { return rules_; }

    // The merged values for a name. The result is cached: the same object is
    // returned for every later call with that name, even after more rules.
    const ResolvedStyle* resolve(std::string_view name);
    // Every declaration of every rule that applies to name, in rule order and
    // declaration order. The declarations stay owned by their rules.
    std::vector<const Declaration*> declarationsFor(std::string_view name) const;

private:
    std::vector<std::unique_ptr<Rule>> rules_;
    // Selector text -> indexes of the rules that hold it, ascending and
    // distinct. Keys view selector texts owned by the rules. This makes
    // resolve and declarationsFor cost what they return, not a pass over
    // every rule.
    std::unordered_map<std::string_view, std::vector<std::uint32_t>> index_;
    std::unordered_map<std::string_view, std::unique_ptr<ResolvedStyle>> cache_;  // keys view name()
};

// Every creation of selectors, declarations, lists and rules goes through
// the one factory. It holds no data.
class StyleFactory {
public:
    static StyleFactory& instance();

    // Null value gives null. Otherwise one pair of enclosing quotes is
    // removed and a ColorDecl (2, 24), DisplayDecl (30) or Declaration made.
    std::unique_ptr<Declaration> createDeclaration(PropertyId id, const char* value) const;
    std::unique_ptr<Declaration> createDeclaration(PropertyId id, std::string_view value) const;
    std::unique_ptr<SelectorList> createSelectorList() const { return std::make_unique<SelectorList>(); }
    std::unique_ptr<DeclarationList> createDeclarationList() const { return std::make_unique<DeclarationList>(); }
    // With both lists: a rule holding their elements (the lists are consumed).
    // With either null: a rule with two empty lists; the arguments stay with
    // the caller.
    std::unique_ptr<Rule> createRule(std::unique_ptr<SelectorList>& selectors,
                                     std::unique_ptr<DeclarationList>& declarations) const;

    // Null name gives the empty element name.
    std::unique_ptr<SimpleSelector> createSimpleSelector(const char* name) const;
    std::unique_ptr<SimpleSelector> createSimpleSelector(std::string_view name) const;
    std::unique_ptr<WildcardSelector> createWildcardSelector() const;
    std::unique_ptr<DotSelector> createDotSelector(std::string_view element, std::string_view className) const;
    std::unique_ptr<HashSelector> createHashSelector(std::string_view element, std::string_view idName) const;
};

}  // namespace qm
