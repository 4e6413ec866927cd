// Declarations, rules, the factory and per-name resolution. Resolution uses
// an index from selector text to rules; a brute-force pass over every rule,
// written here, is the reference it must agree with.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/stylesheet.h"

namespace qm {
namespace {

const StyleFactory& factory() { return StyleFactory::instance(); }

// A rule from selector texts (each a SimpleSelector, or null for "") and
// (property, value) pairs.
std::unique_ptr<Rule> makeRule(std::vector<const char*> selectorTexts,
                               std::vector<std::pair<PropertyId, const char*>> declarations) {
    auto selectors = factory().createSelectorList();
    for (const char* text : selectorTexts) {
        if (text) selectors->push_back(factory().createSimpleSelector(text));
        else selectors->push_back(nullptr);
    }
    auto list = factory().createDeclarationList();
    for (const auto& [id, value] : declarations) list->push_back(factory().createDeclaration(id, value));
    return factory().createRule(selectors, list);
}

TEST(Declarations, FactoryClassesAndUnquoting) {
    const struct {
        PropertyId id;
        const char* input;
        const char* value;
        bool color;
        bool display;
    } cases[] = {
        {PROP_FONT_FAMILY, "\"Times New Roman\"", "Times New Roman", false, false},
        {PROP_COLOR, "red", "red", true, false},
        {PROP_BACKGROUND_COLOR, "'#fff'", "#fff", true, false},
        {PROP_DISPLAY, "block", "block", false, true},
        {PROP_UNKNOWN, "\"x\"", "x", false, false},
        {-5, "'", "", false, false},
        {500, "\"a\" \"b\"", "a\" \"b", false, false},
    };
    for (const auto& c : cases) {
        const auto d = factory().createDeclaration(c.id, c.input);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->propertyId(), c.id);
        EXPECT_EQ(d->value(), c.value);
        EXPECT_EQ(dynamic_cast<const ColorDecl*>(d.get()) != nullptr, c.color) << c.id;
        EXPECT_EQ(dynamic_cast<const DisplayDecl*>(d.get()) != nullptr, c.display) << c.id;
    }
    EXPECT_EQ(factory().createDeclaration(PROP_COLOR, static_cast<const char*>(nullptr)), nullptr);
}

TEST(Declarations, EqualityAndCaseInsensitiveValue) {
    const auto d = factory().createDeclaration(PROP_COLOR, "Red");
    EXPECT_TRUE(d->equals(*factory().createDeclaration(PROP_COLOR, "Red")));
    EXPECT_TRUE(d->equals(*factory().createDeclaration(PROP_COLOR, "\"Red\"")));
    EXPECT_FALSE(d->equals(*factory().createDeclaration(PROP_COLOR, "red")));
    EXPECT_FALSE(d->equals(*factory().createDeclaration(PROP_BACKGROUND_COLOR, "Red")));
    EXPECT_TRUE(d->valueEquals("red"));
    EXPECT_TRUE(d->valueEquals("RED"));
    EXPECT_FALSE(d->valueEquals("re"));
    EXPECT_FALSE(d->valueEquals("reds"));
    EXPECT_FALSE(d->valueEquals(""));
    EXPECT_FALSE(d->valueEquals(nullptr));
    EXPECT_TRUE(factory().createDeclaration(PROP_COLOR, "")->valueEquals(""));
    EXPECT_FALSE(factory().createDeclaration(PROP_COLOR, "\xC9")->valueEquals("\xE9"));  // only A-Z fold

    auto copy = factory().createDeclaration(0, "");
    copy->assign(d->toPair());
    EXPECT_EQ(copy->propertyId(), PROP_COLOR);
    EXPECT_EQ(copy->value(), "Red");
}

TEST(Rules, CreateRuleTakesBothListsOrNeither) {
    auto selectors = factory().createSelectorList();
    selectors->push_back(factory().createSimpleSelector("p"));
    auto declarations = factory().createDeclarationList();
    declarations->push_back(factory().createDeclaration(PROP_COLOR, "red"));
    std::unique_ptr<SelectorList> noSelectors;

    const auto empty = factory().createRule(noSelectors, declarations);
    EXPECT_TRUE(empty->selectors.empty());
    EXPECT_TRUE(empty->declarations.empty());
    ASSERT_NE(declarations, nullptr);  // left with the caller
    EXPECT_EQ(declarations->size(), 1u);

    const auto rule = factory().createRule(selectors, declarations);
    EXPECT_EQ(selectors, nullptr);
    EXPECT_EQ(declarations, nullptr);
    ASSERT_EQ(rule->selectors.size(), 1u);
    EXPECT_EQ(rule->selectors[0]->text(), "p");
    ASSERT_EQ(rule->declarations.size(), 1u);
    EXPECT_EQ(rule->declarations[0]->value(), "red");
    EXPECT_TRUE(rule->matches("p"));
    EXPECT_FALSE(rule->matches("P"));
}

TEST(ResolvedStyles, SetValueAndDeclaration) {
    ResolvedStyle style("p");
    style.set(PROP_WIDTH, "1in");
    style.set(PROP_COLOR, "red");
    style.set(PROP_BACKGROUND, "x");
    style.set(PROP_COLOR, "blue");
    EXPECT_EQ(style.name(), "p");
    EXPECT_EQ(style.value(PROP_COLOR), "blue");
    EXPECT_EQ(style.value(PROP_FONT_SIZE), "");
    EXPECT_TRUE(style.has(PROP_WIDTH));
    EXPECT_FALSE(style.has(PROP_FONT_SIZE));
    const std::vector<std::pair<PropertyId, std::string>> sorted = {
        {PROP_COLOR, "blue"}, {PROP_WIDTH, "1in"}, {PROP_BACKGROUND, "x"}};
    EXPECT_EQ(style.values(), sorted);

    // The stored text is handed over as is, not unquoted again, and always
    // in a plain Declaration.
    style.set(PROP_COLOR, "\"quoted\"");
    const auto color = style.declaration(PROP_COLOR);
    EXPECT_EQ(color->propertyId(), PROP_COLOR);
    EXPECT_EQ(color->value(), "\"quoted\"");
    EXPECT_EQ(dynamic_cast<const ColorDecl*>(color.get()), nullptr);
    const auto missing = style.declaration(PROP_FONT_SIZE);
    EXPECT_EQ(missing->propertyId(), 0);
    EXPECT_EQ(missing->value(), "");
}

TEST(Stylesheets, ResolveMergesInRuleOrder) {
    Stylesheet sheet;
    EXPECT_TRUE(sheet.isEmpty());
    EXPECT_TRUE(sheet.resolve("body")->empty());
    sheet.addRule(nullptr);
    EXPECT_TRUE(sheet.isEmpty());

    sheet.addRule(makeRule({"p"}, {{PROP_COLOR, "red"}, {PROP_MARGIN_TOP, "1pt"}}));
    sheet.addRule(makeRule({"h1", "h2"}, {{PROP_FONT_SIZE, "large"}}));
    sheet.addRule(makeRule({"p"}, {{PROP_COLOR, "blue"}}));
    sheet.addRule(makeRule({"p.intro"}, {{PROP_COLOR, "green"}}));
    sheet.addRule(makeRule({"*"}, {{PROP_COLOR, "black"}}));
    sheet.addRule(makeRule({"P"}, {{PROP_COLOR, "white"}}));
    EXPECT_EQ(sheet.rules().size(), 6u);
    EXPECT_FALSE(sheet.isEmpty());

    const ResolvedStyle* p = sheet.resolve("p");
    EXPECT_EQ(p->name(), "p");
    EXPECT_EQ(p->value(PROP_COLOR), "blue");
    EXPECT_EQ(p->value(PROP_MARGIN_TOP), "1pt");
    EXPECT_EQ(sheet.resolve("h1")->value(PROP_FONT_SIZE), "large");
    EXPECT_EQ(sheet.resolve("h2")->value(PROP_FONT_SIZE), "large");
    EXPECT_TRUE(sheet.resolve("h3")->empty());
    EXPECT_EQ(sheet.resolve("p.intro")->value(PROP_COLOR), "green");
    EXPECT_EQ(sheet.resolve("*")->value(PROP_COLOR), "black");
    EXPECT_EQ(sheet.resolve("P")->value(PROP_COLOR), "white");
    EXPECT_NE(sheet.resolve("P"), p);

    // The cache is never invalidated: a later rule leaves p as it was.
    sheet.addRule(makeRule({"p"}, {{PROP_COLOR, "gray"}}));
    EXPECT_EQ(sheet.resolve("p"), p);
    EXPECT_EQ(p->value(PROP_COLOR), "blue");
    EXPECT_EQ(sheet.declarationsFor("p").size(), 4u);  // not cached
}

TEST(Stylesheets, DeclarationsForListsEveryMatchInOrder) {
    Stylesheet sheet;
    sheet.addRule(makeRule({"p"}, {{PROP_COLOR, "red"}, {PROP_WIDTH, "1in"}}));
    sheet.addRule(makeRule({"div"}, {{PROP_COLOR, "green"}}));
    sheet.addRule(makeRule({"p", "div", "p"}, {{PROP_COLOR, "blue"}}));  // counted once
    const auto list = sheet.declarationsFor("p");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->value(), "red");
    EXPECT_EQ(list[1]->value(), "1in");
    EXPECT_EQ(list[2]->value(), "blue");
    EXPECT_EQ(list[0], sheet.rules()[0]->declarations[0].get());  // the rules' own objects
    EXPECT_TRUE(sheet.declarationsFor("span").empty());
    EXPECT_TRUE(sheet.declarationsFor("").empty());
}

// The full scan over every rule and selector, as a reference for the index.
std::map<PropertyId, std::string> scanResolve(const Stylesheet& sheet, const std::string& name) {
    std::map<PropertyId, std::string> values;
    const auto probe = factory().createSimpleSelector(name);
    for (const auto& rule : sheet.rules()) {
        bool match = false;
        for (const auto& s : rule->selectors) {
            if (s && s->matches(probe.get())) {
                match = true;
                break;
            }
        }
        if (!match) continue;
        for (const auto& d : rule->declarations) values[d->propertyId()] = d->value();
    }
    return values;
}

std::vector<const Declaration*> scanDeclarations(const Stylesheet& sheet, const std::string& name) {
    std::vector<const Declaration*> out;
    for (const auto& rule : sheet.rules()) {
        bool match = false;
        for (const auto& s : rule->selectors) match = match || (s && s->text() == name);
        if (match)
            for (const auto& d : rule->declarations) out.push_back(d.get());
    }
    return out;
}

// Many rules over a few names, with repeated selectors inside one rule, null
// selectors, empty rules, all four selector classes and names that differ
// only in case: the indexed answers must equal the scan's.
TEST(Stylesheets, IndexAgreesWithFullScan) {
    const char* names[] = {"p", "P", "h1", "", "*", "p.intro", "h1#top", "div"};
    constexpr int nameCount = static_cast<int>(std::size(names));
    Stylesheet sheet;
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    for (int r = 0; r < 300; ++r) {
        auto selectors = factory().createSelectorList();
        const std::uint32_t selectorCount = next(4);
        for (std::uint32_t i = 0; i < selectorCount; ++i) {
            const int pick = static_cast<int>(next(nameCount + 1));
            if (pick == nameCount) selectors->push_back(nullptr);
            else if (std::string(names[pick]) == "*") selectors->push_back(factory().createWildcardSelector());
            else if (std::string(names[pick]) == "p.intro") selectors->push_back(factory().createDotSelector("p", "intro"));
            else if (std::string(names[pick]) == "h1#top") selectors->push_back(factory().createHashSelector("h1", "top"));
            else selectors->push_back(factory().createSimpleSelector(names[pick]));
        }
        auto declarations = factory().createDeclarationList();
        const std::uint32_t declarationCount = next(4);
        for (std::uint32_t i = 0; i < declarationCount; ++i) {
            const auto id = static_cast<PropertyId>(1 + next(6));
            std::string value = std::to_string(r);
            value += '.';
            value += std::to_string(i);
            declarations->push_back(factory().createDeclaration(id, value));
        }
        sheet.addRule(factory().createRule(selectors, declarations));
    }
    for (const char* name : names) {
        const ResolvedStyle* style = sheet.resolve(name);
        const auto expected = scanResolve(sheet, name);
        const std::vector<std::pair<PropertyId, std::string>> flat(expected.begin(), expected.end());
        EXPECT_EQ(style->values(), flat) << '"' << name << '"';
        EXPECT_EQ(sheet.declarationsFor(name), scanDeclarations(sheet, name)) << '"' << name << '"';
    }
    EXPECT_TRUE(sheet.resolve("span")->empty());
}

}  // namespace
}  // namespace qm
