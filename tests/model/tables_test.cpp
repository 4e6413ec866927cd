// Property and keyword lookups over the constant vocabulary tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include "model/tables.h"

namespace qm {
namespace {

// Checks the lookups between names and numeric identifiers, where 0 means not found, and then
// holds the fuzzers' dictionary against the same tables. Property names are looked up in both
// directions and fold A-Z, while value keywords are looked up by text only and must match exactly.
// The dictionary test first parses the file into a set of tokens, then passes these through the
// lookups, so it relies on the behaviour the earlier tests pin down.
TEST(PropertyTable, NamesLookUpIgnoringAsciiCase) {
    const struct {
        const char* name;
        PropertyId id;
    } cases[] = {
        {"background-attachment", 1},  // the longest name, 21 characters
        {"font-size", 34},
        {"Font-Size", 34},
        {"FONT-SIZE", 34},
        {"padding-left", 64},
        {"padding", 102},
        {"top", 80},  // the shortest names, 3 characters
        {"page", 65},
        {"z-index", 88},
        {"text-decoration-color", 76},
        {"font-size ", 0},
        {" font-size", 0},
        {"font_size", 0},
        {"", 0},
        {"fo", 0},
        {"background-attachments", 0},
        {"f\xD3nt-size", 0},  // only A-Z are folded
        {"font-sizes", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(propertyIdByName(c.name), c.id) << '"' << c.name << '"';
        EXPECT_EQ(propertyIdByName(std::string_view(c.name)), c.id) << '"' << c.name << '"';
    }
    EXPECT_EQ(propertyIdByName(static_cast<const char*>(nullptr)), 0);
    // All 11 bytes of the view count; a lookup that stopped at the NUL would find font-size.
    EXPECT_EQ(propertyIdByName(std::string_view("font-size\0x", 11)), 0);
}

// Every identifier 1..102 has a distinct lower-case name that looks up to
// the same identifier; nothing outside that range has a name.
TEST(PropertyTable, IdentifiersAndNamesRoundTrip) {
    std::set<std::string> names;
    for (int id = 1; id <= PROPERTY_COUNT; ++id) {
        const char* name = propertyNameById(static_cast<PropertyId>(id));
        // A null name has to end the test here, because strlen below would read through it.
        ASSERT_NE(name, nullptr) << id;
        const std::size_t length = std::strlen(name);
        EXPECT_GE(length, 3u);
        EXPECT_LE(length, 21u);
        for (const char* p = name; *p; ++p) EXPECT_FALSE(*p >= 'A' && *p <= 'Z') << name;
        // insert reports false for a name already in the set, which is how two identifiers sharing
        // one name show up.
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(propertyIdByName(name), id) << name;
    }
    // The values just outside the range, 0 and 103, are joined by negative ones and the ends of
    // the signed 16-bit range, so a check of the upper bound alone would not pass.
    for (PropertyId id : {0, 103, -1, -102, 1000, 32767, -32768}) EXPECT_EQ(propertyNameById(id), nullptr) << id;
    EXPECT_STREQ(propertyNameById(PROP_FONT_SIZE), "font-size");
    EXPECT_STREQ(propertyNameById(PROP_BACKGROUND), "background");
}

// Numeric weights such as 700 are keywords matched as text, so 1000 and 50 are simply unknown
// words.
TEST(ValueTable, KeywordsLookUpExactly) {
    const struct {
        const char* keyword;
        ValueId id;
    } cases[] = {
        {"inherit", 1},       {"bold", 25},          {"700", 35},
        {"100", 29},          {"900", 37},           {"-konq-center", 55},
        {"decimal-leading-zero", 62},                {"-konq-around-floats", 173},
        {"wider", 171},       {"n-resize", 102},     {"pre", 155},
        {"transparent", 38},  {"xx-small", 12},      {"Bold", 0},
        {"BOLD", 0},          {"bold ", 0},          {"", 0},
        {"1000", 0},          {"50", 0},             {"decimal-leading-zeros", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(valueIdByName(c.keyword), c.id) << '"' << c.keyword << '"';
        EXPECT_EQ(valueIdByName(std::string_view(c.keyword)), c.id) << '"' << c.keyword << '"';
    }
    EXPECT_EQ(valueIdByName(static_cast<const char*>(nullptr)), 0);
}

// The fuzzers' dictionary (fuzz/fuzz.dict) is kept by hand; it must hold
// every property name and, for every keyword identifier, a keyword of the
// tables, so that a vocabulary change cannot leave the fuzzers behind.
std::set<std::string> fuzzDictionaryTokens() {
    std::set<std::string> tokens;
    std::ifstream in(QM_FUZZ_DICT);
    // An ASSERT cannot be used in a function that returns a value. If the file does not open, the
    // set stays empty and the caller stops on that.
    EXPECT_TRUE(in) << "cannot read " << QM_FUZZ_DICT;
    std::string line;
    while (std::getline(in, line)) {
        // Taking the first and the last quote skips anything written before the token and lets
        // escaped quotes stand inside it.
        const std::size_t open = line.find('"'), close = line.rfind('"');
        // A line with a single quote has open equal to close and is skipped. The empty() test must
        // come before line[0] is looked at.
        if (line.empty() || line[0] == '#' || open == std::string::npos || close <= open) continue;
        std::string token;
        for (std::size_t i = open + 1; i < close; ++i) {
            // Both hex digits must lie before the closing quote. For \x41 the digits are at i + 2
            // and i + 3, the token gets the byte 0x41, and i moves on by 3 here and by 1 in the
            // loop.
            if (line[i] == '\\' && i + 1 < close && line[i + 1] == 'x' && i + 3 < close) {
                token.push_back(char(std::strtol(line.substr(i + 2, 2).c_str(), nullptr, 16)));
                i += 3;
            } else if (line[i] == '\\' && i + 1 < close) {
                // For other escapes the backslash is dropped and the next character is taken as it
                // stands, so \" gives a quote.
                token.push_back(line[++i]);
            } else {
                token.push_back(line[i]);
            }
        }
        tokens.insert(token);
    }
    return tokens;
}

TEST(FuzzDictionary, HoldsTheWholeVocabulary) {
    const std::set<std::string> tokens = fuzzDictionaryTokens();
    // Stopping here avoids one failure for each identifier when the dictionary could not be read.
    ASSERT_FALSE(tokens.empty());
    for (PropertyId id = 1; id <= PROPERTY_COUNT; ++id) {
        const char* name = propertyNameById(id);
        ASSERT_NE(name, nullptr) << id;
        EXPECT_EQ(tokens.count(name), 1u) << "property \"" << name << "\" is missing from fuzz.dict";
    }
    std::set<ValueId> keywords;
    // Tokens that are no keyword give 0 and are left out. Collecting identifiers instead of texts
    // means one spelling is enough where several share an identifier.
    for (const std::string& t : tokens)
        if (ValueId id = valueIdByName(t)) keywords.insert(id);
    for (ValueId id = 1; id <= VALUE_COUNT; ++id)
        EXPECT_EQ(keywords.count(id), 1u) << "no keyword of identifier " << id << " in fuzz.dict";
}

}  // namespace
}  // namespace qm
