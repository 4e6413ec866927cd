// Selectors: what a rule applies to. Four concrete forms exist: an element
// name (p), the universal selector (*), an element with a class (p.intro or
// .intro) and an element with an identifier (h1#top or #top). The only
// comparison ever made between selectors is equality of their text forms.
#pragma once

#include <string>
#include <utility>

namespace qm {

enum SelectorKind {
    KIND_SELECTOR = 0,  // the abstract base (never instantiated)
    KIND_SIMPLE = 1,    // SimpleSelector
    KIND_WILDCARD = 2,  // WildcardSelector
    KIND_DOT = 3,       // DotSelector
    KIND_HASH = 4,      // HashSelector
};

class Selector {
public:
    virtual ~Selector() = default;
    // The text form, as printed in front of "{" and used as the style name.
    virtual const std::string& text() const = 0;
    // True when other is not null and its text equals this one byte for byte.
    virtual bool matches(const Selector* other) const = 0;
    virtual int kind() const { return KIND_SELECTOR; }
};

class SimpleSelector : public Selector {
public:
    explicit SimpleSelector(std::string element) : element_(std::move(element)) {}
    const std::string& text() const override { return element_; }
    bool matches(const Selector* other) const override { return other && other->text() == text(); }
    int kind() const override { return KIND_SIMPLE; }
    const std::string& element() const { return element_; }

private:
    std::string element_;  // element name, may be empty
};

class WildcardSelector : public SimpleSelector {
public:
    WildcardSelector() : SimpleSelector("*") {}
    int kind() const override { return KIND_WILDCARD; }
};

class DotSelector : public SimpleSelector {
public:
    DotSelector(std::string element, std::string className)
        : SimpleSelector(std::move(element)), className_(std::move(className)),
          fullText_(this->element() + "." + className_) {}
    const std::string& text() const override { return fullText_; }
    int kind() const override { return KIND_DOT; }
    const std::string& className() const { return className_; }

private:
    std::string className_;  // class name
    std::string fullText_;   // element + "." + class name
};

class HashSelector : public SimpleSelector {
public:
    HashSelector(std::string element, std::string idName)
        : SimpleSelector(std::move(element)), idName_(std::move(idName)),
          fullText_(this->element() + "#" + idName_) {}
    const std::string& text() const override { return fullText_; }
    int kind() const override { return KIND_HASH; }
    const std::string& idName() const { return idName_; }

private:
    std::string idName_;    // identifier name
    std::string fullText_;  // element + "#" + identifier name
};

}  // namespace qm
