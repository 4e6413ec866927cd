// Selector kinds, text forms and text-equality matching.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/selector.h"
#include "model/stylesheet.h"

namespace qm {
namespace {

// Builds selectors through StyleFactory::instance() and checks the text and kind that each create
// call yields, which pairs match, and destruction through a Selector pointer. Each test gets the
// factory from here, keeps the created selectors in owning pointers and reads them back through
// text(), kind() and matches().
const StyleFactory& factory() { return StyleFactory::instance(); }

TEST(Selectors, KindsAndTextForms) {
    // Entry i here is checked against entry i of expected, so both lists must keep the same order
    // and length. The kind follows the create call, not the text: a#b as the element of a dot
    // selector still gives KIND_DOT. An empty id still leaves the # in the text.
    const std::unique_ptr<Selector> selectors[] = {
        factory().createSimpleSelector("p"),
        factory().createSimpleSelector(static_cast<const char*>(nullptr)),
        factory().createWildcardSelector(),
        factory().createDotSelector("", "intro"),
        factory().createDotSelector("p", "intro"),
        factory().createDotSelector("a#b", "c"),
        factory().createHashSelector("h1", "top"),
        factory().createHashSelector("", "top"),
        factory().createHashSelector("", ""),
    };
    const struct {
        const char* text;
        int kind;
    } expected[] = {
        {"p", KIND_SIMPLE},  {"", KIND_SIMPLE},      {"*", KIND_WILDCARD},
        {".intro", KIND_DOT}, {"p.intro", KIND_DOT}, {"a#b.c", KIND_DOT},
        {"h1#top", KIND_HASH}, {"#top", KIND_HASH},  {"#", KIND_HASH},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(selectors[i]->text(), expected[i].text) << i;
        EXPECT_EQ(selectors[i]->kind(), expected[i].kind) << i;
    }
    // The parts stay readable apart from the joined text, without the mark between them.
    const auto dot = factory().createDotSelector("p", "intro");
    EXPECT_EQ(dot->element(), "p");
    EXPECT_EQ(dot->className(), "intro");
    const auto hash = factory().createHashSelector("h1", "top");
    EXPECT_EQ(hash->element(), "h1");
    EXPECT_EQ(hash->idName(), "top");
}

// Matching is byte-wise equality of the text forms, whatever the classes.
TEST(Selectors, MatchByTextForm) {
    const auto empty = factory().createSimpleSelector(static_cast<const char*>(nullptr));
    const auto emptyToo = factory().createSimpleSelector("");
    const auto star = factory().createSimpleSelector("*");
    const auto wildcard = factory().createWildcardSelector();
    const auto dot = factory().createDotSelector("p", "intro");
    const auto simpleDot = factory().createSimpleSelector("p.intro");
    const auto p = factory().createSimpleSelector("p");
    const auto upperP = factory().createSimpleSelector("P");
    const auto hash = factory().createHashSelector("p", "intro");
    // The view is two bytes long, p and a NUL. A comparison that stopped at the NUL would wrongly
    // take it for plain p.
    const auto pWithNul = factory().createSimpleSelector(std::string_view("p\0", 2));

    // The table only borrows its pointers; the selectors above own the objects and outlive it.
    const struct {
        const Selector* a;
        const Selector* b;
        bool match;
    } cases[] = {
        {empty.get(), emptyToo.get(), true},  {empty.get(), nullptr, false},
        {wildcard.get(), star.get(), true},   {star.get(), wildcard.get(), true},
        {dot.get(), simpleDot.get(), true},   {simpleDot.get(), dot.get(), true},
        {dot.get(), p.get(), false},          {p.get(), upperP.get(), false},
        {dot.get(), hash.get(), false},       {p.get(), p.get(), true},
        {p.get(), pWithNul.get(), false},     {empty.get(), wildcard.get(), false},
    };
    for (const auto& c : cases) {
        const std::string label = c.a->text() + " / " + (c.b ? c.b->text() : "null");
        EXPECT_EQ(c.a->matches(c.b), c.match) << label;
        // The answer must be the same both ways round, but a null b has no object to call
        // matches() on.
        if (c.b) {
            EXPECT_EQ(c.b->matches(c.a), c.match) << label;
        }
    }
}

// Selectors are deleted through the base class; the sanitizer build would
// catch a leak of the derived strings.
TEST(Selectors, DeleteThroughBase) {
    // Forty characters are more than common string implementations store in place, so the parts
    // need heap memory. The text is 40 + 1 + 40 = 81 bytes.
    std::unique_ptr<Selector> s = factory().createDotSelector(std::string(40, 'e'), std::string(40, 'c'));
    EXPECT_EQ(s->text().size(), 81u);
    // Assigning here destroys the dot selector while s holds it as a plain Selector.
    s = factory().createHashSelector(std::string(40, 'e'), std::string(40, 'i'));
    EXPECT_EQ(s->text().size(), 81u);
}

}  // namespace
}  // namespace qm
