// The style sheet: rules put in by hand (as the reader puts them), names in
// the order of first appearance, per-name resolution and the ordered
// declarations, and the resolved values' accessors. A brute-force pass over
// rules kept as plain lists, written here, is the reference for resolution.
#include "model/stylesheet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qm {
namespace {

using Values = std::vector<std::pair<PropertyId, std::string>>;

struct Rule {
    std::vector<std::string> selectors;
    Values declarations;
};

void addRule(Stylesheet& sheet, const Rule& rule) {
    for (const std::string& s : rule.selectors) sheet.addSelector(s);
    for (const auto& [id, value] : rule.declarations) sheet.add(id, value);
    sheet.endRule();
}

Values resolved(const Stylesheet& sheet, std::size_t index) {
    StyleValues values;
    sheet.resolve(index, values);
    Values out;
    values.forEach([&](PropertyId id, std::string_view text) { out.emplace_back(id, std::string(text)); });
    return out;
}

Values ordered(const Stylesheet& sheet, std::size_t index) {
    Stylesheet::Declarations list;
    sheet.declarationsFor(index, list);
    return Values(list.begin(), list.end());
}

// The number of a name, or nameCount() when the sheet does not know it.
std::size_t indexOf(const Stylesheet& sheet, std::string_view name) {
    for (std::size_t i = 0; i < sheet.nameCount(); ++i)
        if (sheet.name(i) == name) return i;
    return sheet.nameCount();
}

TEST(Stylesheets, ResolveMergesInRuleOrder) {
    Stylesheet sheet;
    EXPECT_TRUE(sheet.isEmpty());
    EXPECT_EQ(sheet.nameCount(), 0u);

    addRule(sheet, {{"p"}, {{PROP_COLOR, "red"}, {PROP_MARGIN_TOP, "1pt"}}});
    addRule(sheet, {{"h1", "h2"}, {{PROP_FONT_SIZE, "large"}}});
    addRule(sheet, {{"p"}, {{PROP_COLOR, "blue"}}});
    addRule(sheet, {{"p.intro"}, {{PROP_COLOR, "green"}}});
    addRule(sheet, {{"*"}, {{PROP_COLOR, "black"}}});
    addRule(sheet, {{"P"}, {{PROP_COLOR, "white"}}});
    addRule(sheet, {{}, {{PROP_COLOR, "gray"}}});  // a rule without selectors counts, but for no name
    EXPECT_EQ(sheet.ruleCount(), 7u);
    EXPECT_FALSE(sheet.isEmpty());

    const std::vector<std::string_view> names = {"p", "h1", "h2", "p.intro", "*", "P"};
    ASSERT_EQ(sheet.nameCount(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(sheet.name(i), names[i]);
    EXPECT_FALSE(sheet.hasNonAsciiName());

    EXPECT_EQ(resolved(sheet, 0), (Values{{PROP_COLOR, "blue"}, {PROP_MARGIN_TOP, "1pt"}}));
    EXPECT_EQ(resolved(sheet, 1), (Values{{PROP_FONT_SIZE, "large"}}));
    EXPECT_EQ(resolved(sheet, 2), (Values{{PROP_FONT_SIZE, "large"}}));
    EXPECT_EQ(resolved(sheet, 3), (Values{{PROP_COLOR, "green"}}));
    EXPECT_EQ(resolved(sheet, 4), (Values{{PROP_COLOR, "black"}}));
    EXPECT_EQ(resolved(sheet, 5), (Values{{PROP_COLOR, "white"}}));
    EXPECT_EQ(ordered(sheet, 0), (Values{{PROP_COLOR, "red"}, {PROP_MARGIN_TOP, "1pt"}, {PROP_COLOR, "blue"}}));
}

TEST(Stylesheets, StagedRulesQuotesAndNames) {
    Stylesheet sheet;
    // A dropped rule leaves nothing, not even its names.
    sheet.addSelector("gone");
    sheet.add(PROP_COLOR, "red");
    sheet.dropRule();
    EXPECT_TRUE(sheet.isEmpty());
    EXPECT_EQ(sheet.nameCount(), 0u);

    // One pair of enclosing quotes goes (the two marks need not be alike);
    // identifiers outside the table are ignored; a rule holding a name twice
    // counts once for it.
    addRule(sheet, {{"p", "s\xe9l", "p"},
                    {{PROP_FONT_FAMILY, "\"Times New Roman\""},
                     {PROP_COLOR, "'red\""},
                     {PROP_WIDTH, "\"a\" \"b\""},
                     {PROP_UNKNOWN, "x"},
                     {PropertyId(PROPERTY_COUNT + 1), "y"}}});
    EXPECT_TRUE(sheet.hasNonAsciiName());
    ASSERT_EQ(sheet.nameCount(), 2u);
    EXPECT_EQ(sheet.name(1), "s\xe9l");
    EXPECT_EQ(sheet.name(1).data()[sheet.name(1).size()], '\0');
    const Values expected = {{PROP_FONT_FAMILY, "Times New Roman"}, {PROP_COLOR, "red"}, {PROP_WIDTH, "a\" \"b"}};
    EXPECT_EQ(ordered(sheet, 0), expected);
    EXPECT_EQ(ordered(sheet, 1), expected);

    // What only the reading needed goes; the rules stay readable.
    sheet.finishReading();
    EXPECT_EQ(resolved(sheet, 0).size(), 3u);
}

// Many rules over a few names, with repeated selectors inside one rule,
// empty rules and names that differ only in case: the sheet's answers must
// equal a scan over the rules.
TEST(Stylesheets, ResolutionAgreesWithFullScan) {
    const char* names[] = {"p", "P", "h1", "", "*", "p.intro", "h1#top", "div"};
    constexpr std::uint32_t nameCount = std::size(names);
    std::vector<Rule> rules;
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    Stylesheet sheet;
    for (int r = 0; r < 300; ++r) {
        Rule rule;
        for (std::uint32_t i = next(4); i > 0; --i) rule.selectors.push_back(names[next(nameCount)]);
        for (std::uint32_t i = next(4); i > 0; --i)
            rule.declarations.emplace_back(PropertyId(1 + next(6)), std::to_string(r) + "." + std::to_string(i));
        addRule(sheet, rule);
        rules.push_back(rule);
    }
    EXPECT_EQ(sheet.ruleCount(), rules.size());
    for (const char* name : names) {
        std::map<PropertyId, std::string> merged;
        Values all;
        for (const Rule& rule : rules) {
            bool match = false;
            for (const std::string& s : rule.selectors) match = match || s == name;
            if (!match) continue;
            for (const auto& [id, value] : rule.declarations) merged[id] = value;
            all.insert(all.end(), rule.declarations.begin(), rule.declarations.end());
        }
        const std::size_t index = indexOf(sheet, name);
        if (all.empty() && index == sheet.nameCount()) continue;  // never used
        ASSERT_LT(index, sheet.nameCount()) << '"' << name << '"';
        EXPECT_EQ(resolved(sheet, index), Values(merged.begin(), merged.end())) << '"' << name << '"';
        EXPECT_EQ(ordered(sheet, index), all) << '"' << name << '"';
    }
}

TEST(StyleValues, AccessorsAndEmptyTexts) {
    StyleValues values;
    EXPECT_TRUE(values.empty());
    values.set(PROP_QUOTES, "");
    values.set(PROP_COLOR, "red");
    values.set(PROP_DISPLAY, "Block");
    values.set(PROP_FLOAT, "left");
    EXPECT_EQ(values.valueTextOf(PROP_COLOR), "red");
    EXPECT_EQ(values.valueTextOf(PROP_WIDTH), "");
    // Keywords only as written in lower case; nothing for empty or unset.
    EXPECT_EQ(values.valueIdOf(PROP_FLOAT), VAL_LEFT);
    EXPECT_EQ(values.valueIdOf(PROP_DISPLAY), VAL_UNKNOWN);
    EXPECT_EQ(values.valueIdOf(PROP_QUOTES), VAL_UNKNOWN);
    EXPECT_EQ(values.valueIdOf(PROP_WIDTH), VAL_UNKNOWN);
    EXPECT_FALSE(values.has(PROP_UNKNOWN));
    EXPECT_FALSE(values.has(PropertyId(PROPERTY_COUNT + 1)));

    static constexpr PropertyId quotes[] = {PROP_QUOTES};
    static constexpr PropertyId both[] = {PROP_QUOTES, PROP_COLOR};
    EXPECT_TRUE(values.hasAny(PropertyMask(quotes)));
    EXPECT_FALSE(values.hasAnyText(PropertyMask(quotes)));
    EXPECT_TRUE(values.hasAnyText(PropertyMask(both)));
    values.set(PROP_COLOR, "");
    EXPECT_FALSE(values.hasAnyText(PropertyMask(both)));
    values.clear();
    EXPECT_TRUE(values.empty());
    EXPECT_FALSE(values.hasAny(PropertyMask(both)));
}

}  // namespace
}  // namespace qm
