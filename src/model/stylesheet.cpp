// Declarations, rules, resolution and the style factory.
#include "model/stylesheet.h"

#include <algorithm>

#include "base/text.h"

namespace qm {

bool Declaration::equals(const Declaration& other) const {
    return other.id_ == id_ && other.value_ == value_;
}

bool Declaration::valueEquals(const char* text) const {
    if (text == nullptr) return false;
    std::size_t i = 0;
    for (; i < value_.size(); ++i) {
        if (text[i] == '\0' || lowerAscii(value_[i]) != lowerAscii(text[i])) return false;
    }
    return text[i] == '\0';
}

Rule::~Rule() {
    while (!declarations.empty()) declarations.pop_back();
    while (!selectors.empty()) selectors.pop_back();
}

bool Rule::matches(std::string_view name) const {
    for (const auto& s : selectors)
        if (s && s->text() == name) return true;
    return false;
}

namespace {
template <class Values>
auto lowerBound(Values& v, PropertyId id) {
    return std::lower_bound(v.begin(), v.end(), id, [](const auto& e, PropertyId k) { return e.first < k; });
}
}  // namespace

void ResolvedStyle::set(PropertyId id, std::string_view text) {
    auto it = lowerBound(values_, id);
    if (it != values_.end() && it->first == id)
        it->second.assign(text.data(), text.size());
    else
        values_.insert(it, {id, std::string(text)});
}

std::string_view ResolvedStyle::valueView(PropertyId id) const {
    auto it = lowerBound(values_, id);
    return (it != values_.end() && it->first == id) ? std::string_view(it->second) : std::string_view();
}

bool ResolvedStyle::has(PropertyId id) const {
    auto it = lowerBound(values_, id);
    return it != values_.end() && it->first == id;
}

std::unique_ptr<Declaration> ResolvedStyle::declaration(PropertyId id) const {
    auto d = StyleFactory::instance().createDeclaration(0, "");
    auto it = lowerBound(values_, id);
    if (it != values_.end() && it->first == id) d->assign(*it);
    return d;
}

Stylesheet::~Stylesheet() {
    while (!rules_.empty()) rules_.pop_back();
    cache_.clear();
}

void Stylesheet::addRule(std::unique_ptr<Rule> rule) {
    if (!rule) return;
    auto index = static_cast<std::uint32_t>(rules_.size());
    for (const auto& s : rule->selectors) {
        if (!s) continue;
        auto& list = index_[std::string_view(s->text())];
        if (list.empty() || list.back() != index) list.push_back(index);
    }
    rules_.push_back(std::move(rule));
}

const ResolvedStyle* Stylesheet::resolve(std::string_view name) {
    auto cached = cache_.find(name);
    if (cached != cache_.end()) return cached->second.get();
    auto style = std::make_unique<ResolvedStyle>(std::string(name));
    auto hit = index_.find(name);
    if (hit != index_.end()) {
        for (std::uint32_t i : hit->second)
            for (const auto& d : rules_[i]->declarations) style->set(d->propertyId(), d->value());
    }
    const ResolvedStyle* result = style.get();
    cache_.emplace(std::string_view(result->name()), std::move(style));
    return result;
}

std::vector<const Declaration*> Stylesheet::declarationsFor(std::string_view name) const {
    std::vector<const Declaration*> out;
    auto hit = index_.find(name);
    if (hit == index_.end()) return out;
    for (std::uint32_t i : hit->second)
        for (const auto& d : rules_[i]->declarations) out.push_back(d.get());
    return out;
}

void DeclarationListSink::add(PropertyId id, std::string_view value) {
    list_.push_back(StyleFactory::instance().createDeclaration(id, value));
}

StyleFactory& StyleFactory::instance() {
    static StyleFactory factory;
    return factory;
}

std::unique_ptr<Declaration> StyleFactory::createDeclaration(PropertyId id, const char* value) const {
    if (!value) return nullptr;
    return createDeclaration(id, std::string_view(value));
}

std::unique_ptr<Declaration> StyleFactory::createDeclaration(PropertyId id, std::string_view value) const {
    std::string text(strippedQuotes(value));
    switch (id) {
    case PROP_BACKGROUND_COLOR:
    case PROP_COLOR: return std::make_unique<ColorDecl>(id, std::move(text));
    case PROP_DISPLAY: return std::make_unique<DisplayDecl>(id, std::move(text));
    default: return std::make_unique<Declaration>(id, std::move(text));
    }
}

std::unique_ptr<Rule> StyleFactory::createRule(std::unique_ptr<SelectorList>& selectors,
                                               std::unique_ptr<DeclarationList>& declarations) const {
    auto rule = std::make_unique<Rule>();
    if (selectors && declarations) {
        rule->selectors = std::move(*selectors);
        rule->declarations = std::move(*declarations);
        selectors.reset();
        declarations.reset();
    }
    return rule;
}

std::unique_ptr<SimpleSelector> StyleFactory::createSimpleSelector(const char* name) const {
    return createSimpleSelector(name ? std::string_view(name) : std::string_view());
}

std::unique_ptr<SimpleSelector> StyleFactory::createSimpleSelector(std::string_view name) const {
    return std::make_unique<SimpleSelector>(std::string(name));
}

std::unique_ptr<WildcardSelector> StyleFactory::createWildcardSelector() const {
    return std::make_unique<WildcardSelector>();
}

std::unique_ptr<DotSelector> StyleFactory::createDotSelector(std::string_view element, std::string_view className) const {
    return std::make_unique<DotSelector>(std::string(element), std::string(className));
}

std::unique_ptr<HashSelector> StyleFactory::createHashSelector(std::string_view element, std::string_view idName) const {
    return std::make_unique<HashSelector>(std::string(element), std::string(idName));
}

}  // namespace qm
