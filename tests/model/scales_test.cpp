// The font-size keyword scale and the generic-family faces.
#include <gtest/gtest.h>

#include <string_view>

#include "model/scales.h"

namespace qm {
namespace {

// Checks the path from a keyword to its step and from the step to a height, then the mapping of
// family names to faces. Heights are negative and grow in size by a factor of 1.2 per step from
// -220 at step 0, so step 1 gives -264 and step -1 gives -183. The tests share no state.
TEST(FontSizeScale, KeywordStepsAndHeights) {
    const struct {
        const char* keyword;
        int step;
        int height;
    } scale[] = {
        {"xx-small", -3, -127}, {"x-small", -2, -152}, {"small", -1, -183},   {"medium", 0, -220},
        {"large", 1, -264},     {"x-large", 2, -316},  {"xx-large", 3, -380},
    };
    for (const auto& entry : scale) {
        EXPECT_EQ(fontSizeStep(entry.keyword), entry.step) << entry.keyword;
        EXPECT_EQ(fontSizeStep(std::string_view(entry.keyword)), entry.step) << entry.keyword;
        EXPECT_TRUE(isFontSizeKeyword(entry.keyword)) << entry.keyword;
        // 316.8 and the others are truncated toward zero, not rounded.
        EXPECT_EQ(fontSizeHeight(entry.step), entry.height) << entry.keyword;
    }
}

TEST(FontSizeScale, OtherWordsAreStepZeroAndNoKeyword) {
    // Step 0 is also the step of medium, so the step alone cannot tell medium from an unknown
    // word; isFontSizeKeyword has to.
    for (const char* word : {"", "smaller", "larger", "huge", "Large", "MEDIUM", " medium", "medium "}) {
        EXPECT_EQ(fontSizeStep(word), 0) << '"' << word << '"';
        EXPECT_FALSE(isFontSizeKeyword(word)) << '"' << word << '"';
    }
    EXPECT_EQ(fontSizeStep(static_cast<const char*>(nullptr)), 0);
    // A string_view that stops inside a keyword is not the keyword.
    EXPECT_FALSE(isFontSizeKeyword(std::string_view("xx-small", 5)));
}

TEST(FontSizeScale, HeightsOutsideTheKeywordsSaturate) {
    EXPECT_EQ(fontSizeHeight(0.5), -240);  // 240.99 truncated
    // 1.2 to this power overflows a double, so the height is pinned to the lowest 32-bit value.
    EXPECT_EQ(fontSizeHeight(1e6), INT32_MIN);
    EXPECT_EQ(fontSizeHeight(-1e6), 0);
}

TEST(GenericFamilies, FiveFacesElseUnchanged) {
    const struct {
        const char* family;
        const char* face;
    } cases[] = {
        {"serif", "Times New Roman"}, {"sans-serif", "Arial"},      {"cursive", "Comic Sans MS"},
        {"fantasy", "Impact"},        {"monospace", "Courier New"}, {"Monospace", "Monospace"},
        {"Verdana", "Verdana"},       {"", ""},                     {"serif ", "serif "},
    };
    // The match is exact: a capital or a trailing blank makes the family come back as given.
    for (const auto& c : cases) EXPECT_EQ(genericFamilyFace(c.family), c.face) << c.family;
}

}  // namespace
}  // namespace qm
