// Records whose names share declarations: the import maps a block of
// declarations once and copies the result to every later name with the same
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
    const std::vector<Rule> rules = {
        {{"a", "bb", "a-much-longer-name"}, plain},  // one rule, names of different lengths
        {{"dd"}, plain},                             // the same block again
        {{"a-much-longer-name"}, bold},              // a second rule for one of them
        {{"e"}, plain},
        {{"e"}, bold},                               // the same two pieces in the same order
        {{"f"}, bold},
        {{"f"}, plain},                              // and in the other order
        {{"g"}, "color: red !important"},
        {{"g"}, "color: blue"},
        {{"h"}, "color: blue"},
        {{"h"}, "color: red !important"},
        {{"td.x", "td.y"}, cell},                    // table records
        {{"z"}, cell},
        {{"none1", "none2"}, "unknown-property: 1"}, // no declarations at all
    };
    std::string css;
    for (const Rule& r : rules) {
        for (std::size_t i = 0; i < r.selectors.size(); ++i) css += (i ? ", " : "") + r.selectors[i];
        css += " { " + r.block + " }\n";
    }
    ImportRun all = importCss(css);
    ASSERT_EQ(all.code, FLT_OK);
    ASSERT_TRUE(all.block.ok()) << all.block.error;
    ASSERT_EQ(all.block.records.size(), 13u);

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
