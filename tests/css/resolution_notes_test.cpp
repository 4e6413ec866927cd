// What the resolution tells an observer about declarations kept as text:
// each substitution with the longhands it gave, and each declaration that
// could not be substituted, with the reason and the custom property.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "css/kept_text.h"

namespace qm {
namespace {

struct Heard {
    std::string name;     // the style
    std::string written;  // the declaration's value as written
    std::string outcome;  // the substituted text, or the reason
    std::string custom;   // the custom property of a failure
    std::size_t longhands = 0;
    bool operator==(const Heard&) const = default;
};

class Listener final : public ResolutionObserver {
public:
    void resolving(std::size_t, std::string_view name) override { name_ = name; }
    void substituted(std::size_t index, PropertyId, std::string_view written, std::string_view text,
                     std::size_t longhands) override {
        heard.push_back({index == ROOT ? ":root scope" : name_, std::string(written), std::string(text), {}, longhands});
    }
    void unresolved(std::size_t index, PropertyId, std::string_view written, Unresolved why,
                    std::string_view custom) override {
        heard.push_back({index == ROOT ? ":root scope" : name_, std::string(written), unresolvedName(why),
                         std::string(custom), 0});
    }
    std::vector<Heard> heard;

private:
    std::string name_;
};

std::string chain(int n) {
    std::string css = "--v0: red;";
    for (int i = 1; i <= n; ++i) css += " --v" + std::to_string(i) + ": var(--v" + std::to_string(i - 1) + ");";
    return css;
}

TEST(ResolutionNotes, EachDeclarationKeptAsText) {
    const std::string css = ":root { --c: red; --s: var(--s); --x: " + std::string(9000, 'x') + "; " + chain(20) +
                            " font-size: var(--size, 10px) }\n"
                            "a { color: var(--c); margin: var(--m, 1px 2px) }\n"
                            "b { color: var(--nope); color: var(--s); color: var(--v20); font-family: var(--x) }\n"
                            "i { color: var(c); width: var(--w, auto) }\n";
    Listener listener;
    observeResolution(css.c_str(), listener);
    const std::vector<Heard> expected = {
        {":root scope", "var(--size, 10px)", "10px", "", 1},
        {":root", "var(--size, 10px)", "10px", "", 1},
        {"a", "var(--c)", "red", "", 1},
        {"a", "var(--m, 1px 2px)", "1px 2px", "", 4},
        {"b", "var(--nope)", "undefined", "--nope", 0},
        {"b", "var(--s)", "cycle", "--s", 0},
        {"b", "var(--v20)", "too-deep", "--v4", 0},  // the var() at level 17
        {"b", "var(--x)", "too-long", "--x", 0},
        {"i", "var(c)", "syntax", "c", 0},
        {"i", "var(--w, auto)", "auto", "", 0},  // substituted, and then turned away
    };
    EXPECT_EQ(listener.heard.size(), expected.size());
    for (std::size_t i = 0; i < std::min(listener.heard.size(), expected.size()); ++i) {
        const Heard& h = listener.heard[i];
        EXPECT_EQ(h, expected[i]) << i << ": " << h.name << " | " << h.written << " | " << h.outcome << " | "
                                  << h.custom << " | " << h.longhands;
    }
}

TEST(ResolutionNotes, EmptyTextTellsNothing) {
    Listener listener;
    observeResolution("", listener);
    EXPECT_TRUE(listener.heard.empty());
}

}  // namespace
}  // namespace qm
