// "!important" through the reader into the style sheet: within one name,
// all rules merged, an important declaration gives way only to a later
// important one of the same property, and a shorthand makes every longhand
// it sets important.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "css/parser.h"
#include "model/stylesheet.h"

namespace qm {
namespace {

struct CascadeCase {
    const char* text;       // CSS whose first selector text is resolved
    PropertyId id;          // the property looked at
    const char* resolved;   // its resolved value ("" for none)
    std::size_t ordered;    // how many declarations of it declarationsFor keeps
};

TEST(Cascade, ImportantDeclarationsHoldAgainstLaterNormalOnes) {
    const CascadeCase cases[] = {
        {"p{color:red}p{color:blue}", PROP_COLOR, "blue", 2},
        {"p{color:red !important}p{color:blue}", PROP_COLOR, "red", 1},
        {"p{color:red !important;color:blue}", PROP_COLOR, "red", 1},
        {"p{color:red !important}p{color:blue !important}", PROP_COLOR, "blue", 2},
        {"p{color:red}p{color:blue !important}p{color:green}", PROP_COLOR, "blue", 2},
        {"p,q{color:red !important}p{color:blue}", PROP_COLOR, "red", 1},
        // Another property's importance changes nothing.
        {"p{margin-left:1px !important}p{color:red}p{color:blue}", PROP_COLOR, "blue", 2},
        // A shorthand's longhands are all important.
        {"p{margin:1px !important}p{margin-left:2px}", PROP_MARGIN_LEFT, "1px", 1},
        {"p{margin:1px !important}p{margin-top:2px !important}", PROP_MARGIN_TOP, "2px", 2},
        // A value the reader does not take leaves the earlier one standing.
        {"p{color:red;color:rgba(0,0,255,.5)}", PROP_COLOR, "red", 1},
        // A piece read again is as important as the first time.
        {"p{color:red !important}q{color:red !important}p{color:blue}", PROP_COLOR, "red", 1},
    };
    for (const CascadeCase& c : cases) {
        Stylesheet sheet;
        ASSERT_EQ(parseStyleSheet(c.text, sheet), 0) << c.text;
        sheet.finishReading();
        StyleValues values;
        sheet.resolve(0, values);
        EXPECT_EQ(values.valueTextOf(c.id), c.resolved) << c.text;
        std::vector<std::pair<PropertyId, std::string_view>> ordered;
        sheet.declarationsFor(0, ordered);
        std::size_t n = 0;
        for (const auto& [id, value] : ordered) n += id == c.id;
        EXPECT_EQ(n, c.ordered) << c.text;
    }
}

}  // namespace
}  // namespace qm
