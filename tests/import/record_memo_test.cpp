// Records whose names share declarations: the import maps a block of
// declarations once and copies the result to later names with the same
// pieces, so each record must still be exactly what the name's own rules
// give when imported alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import_fixture.h"

namespace qm::test {
namespace {

struct Rule {
    std::vector<std::string> selectors;
    std::string block;
};

TEST(ImportSharedDeclarations, EachRecordIsWhatItsOwnRulesGive) {
    const std::string plain = "color: red; margin: 1pt 2pt";
    const std::string bold = "font-weight: bold";
    const std::string cell = "display: table-cell; padding: 3pt; border: 1px solid black";
    // The memo notes a sequence of pieces the first time, keeps its record
    // the second and copies it from the third on: each case below has a
    // third name.
    const std::vector<Rule> rules = {
        {{"a", "bb", "a-much-longer-name"}, plain},  // one rule, names of different lengths
        {{"dd"}, plain},                             // the same block again
        {{"e1"}, plain},
        {{"e1"}, bold},                              // two rules: the pieces in this order
        {{"e2"}, plain},
        {{"e2"}, bold},
        {{"e3"}, plain},
        {{"e3"}, bold},
        {{"f"}, bold},
        {{"f"}, plain},                              // and in the other order
        {{"g"}, "color: red !important"},
        {{"g"}, "color: blue"},
        {{"h"}, "color: blue"},
        {{"h"}, "color: red !important"},
        {{"td.x", "td.y", "z"}, cell},               // table records
        {{"none1", "none2", "none3"}, "unknown-property: 1"},  // no declarations at all
    };
    std::string css;
    for (const Rule& r : rules) {
        for (std::size_t i = 0; i < r.selectors.size(); ++i) css += (i ? ", " : "") + r.selectors[i];
        css += " { " + r.block + " }\n";
    }
    ImportRun all = importCss(css);
    ASSERT_EQ(all.code, FLT_OK);
    ASSERT_TRUE(all.block.ok()) << all.block.error;
    ASSERT_EQ(all.block.records.size(), 16u);

    for (const BlockRecord& record : all.block.records) {
        std::string own;
        for (const Rule& r : rules)
            for (const std::string& s : r.selectors)
                if (s == record.name) own += s + " { " + r.block + " }\n";
        SCOPED_TRACE(own);
        ImportRun alone = importCss(own);
        ASSERT_EQ(alone.code, FLT_OK);
        ASSERT_EQ(alone.block.records.size(), 1u);
        EXPECT_EQ(record.bytes, alone.block.records[0].bytes) << record.name;
    }
}

}  // namespace
}  // namespace qm::test
