// Finding var() in a value: any letter case, not the tail of a longer name,
// not inside a quoted string.
#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "model/custom_properties.h"

namespace qm {
namespace {

TEST(FindVar, CallsOutsideNamesAndStrings) {
    constexpr std::size_t NONE = std::string_view::npos;
    const std::pair<std::string_view, std::size_t> cases[] = {
        {"var(--a)", 0},
        {"1px VAR(--a)", 4},
        {"rgba(var(--c), 1)", 5},
        {"somevar(--a)", NONE},
        {"-var(--a)", NONE},
        {"\"var(--a)\" var(--b)", 11},
        {"'a\"b' var(--b)", 6},
        {"\"unclosed var(--a)", NONE},
        {"calc(1px) url(x)", NONE},
        {"var", NONE},
        {"", NONE},
    };
    for (const auto& [text, at] : cases) EXPECT_EQ(findVar(text), at) << text;
    EXPECT_EQ(findVar("var(--a) var(--b)", 1), 9u);
}

}  // namespace
}  // namespace qm
