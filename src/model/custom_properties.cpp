// Substitution of custom properties (see custom_properties.h).
#include "model/custom_properties.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"
#include "base/text.h"
#include "model/value.h"

namespace qm {

namespace {

// The bytes that end a custom property's name in var(): white space, ","
// and ")".
struct NameEnds {
    bool ends[256] = {};
    constexpr NameEnds() {
        for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r', ',', ')'}) ends[c] = true;
    }
};
constexpr NameEnds kNameEnds;

// Where the name that starts at text[from] ends: the first byte there or
// behind that ends a name, or the text's end. Every such byte lies below
// '-', so eight bytes at a step pass over the name bytes.
std::size_t nameEnd(std::string_view text, std::size_t from) {
    static_assert(' ' < '-' && '\r' < '-' && ',' < '-' && ')' < '-');
    const char* const s = text.data();
    const std::size_t n = text.size();
    std::size_t p = from;
    while (p + 8 <= n) {
        const std::uint64_t below = bytesBelow(load64(s + p), '-');
        if (below == 0) {
            p += 8;
            continue;
        }
        p += firstMarked(below);
        if (kNameEnds.ends[static_cast<unsigned char>(s[p])]) return p;
        ++p;
    }
    while (p < n && !kNameEnds.ends[static_cast<unsigned char>(s[p])]) ++p;
    return p;
}

bool isNameByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return isAlnum(b) || c == '-' || c == '_' || b >= 0x80;
}

bool isBlank(char c) { return isSpace(static_cast<unsigned char>(c)); }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The ")" that closes the parenthesis open at from (one level deep there),
// passing over nested parentheses and quoted strings; npos when none does.
std::size_t closingParenthesis(std::string_view text, std::size_t from) {
    std::size_t depth = 1;
    char quote = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return i;
        }
    }
    return std::string_view::npos;
}

}  // namespace

// Whether text[from, at) leaves a quoted string open.
bool insideQuotes(std::string_view text, std::size_t from, std::size_t at) {
    char quote = 0;
    for (std::size_t i = from; i < at; ++i)
        if (quote ? text[i] == quote : (text[i] == '"' || text[i] == '\'')) quote = quote ? 0 : text[i];
    return quote != 0;
}

std::size_t findVar(std::string_view text, std::size_t from) {
    // The candidates first, by the "(" behind them; a quoted string, which
    // holds no function, is looked for only around one.
    std::size_t checked = from;  // text[from, checked) leaves no string open
    for (std::size_t open = text.find('(', from); open != std::string_view::npos; open = text.find('(', open + 1)) {
        if (open < 3 || open - 3 < from) continue;
        const std::size_t at = open - 3;
        if (!(lowerAscii(text[at]) == 'v' && lowerAscii(text[at + 1]) == 'a' && lowerAscii(text[at + 2]) == 'r' &&
              (at == 0 || !isNameByte(text[at - 1]))))
            continue;
        if (!insideQuotes(text, checked, at)) return at;
        // Behind the string's end the search starts afresh.
        std::size_t i = checked;
        char quote = 0;
        for (; i < at; ++i)
            if (quote ? text[i] == quote : (text[i] == '"' || text[i] == '\'')) quote = quote ? 0 : text[i];
        const std::size_t close = text.find(quote, at);
        if (close == std::string_view::npos) return std::string_view::npos;
        checked = close + 1;
        open = close;
    }
    return std::string_view::npos;
}

const char* unresolvedName(Unresolved why) {
    switch (why) {
    case Unresolved::UNDEFINED: return "undefined";
    case Unresolved::CYCLE: return "cycle";
    case Unresolved::TOO_DEEP: return "too-deep";
    case Unresolved::TOO_LONG: return "too-long";
    case Unresolved::SYNTAX: return "syntax";
    }
    return "unresolved";
}

// The longhands a substituted declaration gives, kept in the resolver's
// text buffer with one pair of enclosing quotes removed, as the sheet
// stores a value.
class StyleResolver::Collector final : public DeclarationSink {
public:
    explicit Collector(std::string& texts) : texts_(texts) {}
    void add(PropertyId id, std::string_view value) override {
        value = strippedQuotes(value);
        items.push_back(Item{id, texts_.size(), value.size()});
        texts_.append(value.data(), value.size());
    }
    struct Item {
        PropertyId id;
        std::size_t offset, length;
    };
    std::vector<Item> items;

private:
    std::string& texts_;
};

StyleResolver::Var* StyleResolver::Scope::find(std::string_view name) {
    if (vars_.empty()) return nullptr;
    const std::uint32_t e = index_.find(hashBytes(name.data(), name.size()),
                                        [&](std::uint32_t i) { return vars_[i].name == name; });
    return e == OpenIndex::NONE ? nullptr : &vars_[e];
}

StyleResolver::Var& StyleResolver::Scope::entry(std::string_view name, bool& fresh) {
    const std::uint32_t hash = hashBytes(name.data(), name.size());
    const OpenIndex::Place at = index_.place(hash, [&](std::uint32_t i) { return vars_[i].name == name; });
    fresh = at.entry == OpenIndex::NONE;
    if (!fresh) return vars_[at.entry];
    vars_.emplace_back().name = name;
    index_.add(at, hash);
    return vars_.back();
}

std::string_view StyleResolver::Texts::keep(std::string_view text) {
    if (text.empty()) return {};
    if (text.size() > room_ - used_) {
        room_ = std::max(BLOCK, text.size());
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(room_));
        if (blocks_.size() == 1) firstRoom_ = room_;
        used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    std::memcpy(at, text.data(), text.size());
    used_ += text.size();
    bytes_ += text.size();
    return std::string_view(at, text.size());
}

bool StyleResolver::Builder::append(std::string_view piece) {
    if (piece.empty()) return true;
    if (piece.size() > LONGEST_SUBSTITUTION - std::min(text.size(), LONGEST_SUBSTITUTION)) return false;
    text.append(piece.data(), piece.size());
    ++pieces;
    last = piece;
    return true;
}

StyleResolver::StyleResolver(const Stylesheet& sheet, const DeclarationExpander& expander,
                             ResolutionObserver* observer)
    : sheet_(sheet), expander_(expander), observer_(observer) {
    // The root scope's rules: those of the names ":root" and "html",
    // merged in text order (a rule holding both counts once).
    for (std::size_t i = 0; i < sheet.nameCount(); ++i) {
        const std::string_view n = sheet.name(i);
        if (n == ":root" || n == "html") sheet.forEachRuleOf(i, [this](std::uint32_t rule) { rules_.push_back(rule); });
    }
    if (rules_.empty()) return;
    std::sort(rules_.begin(), rules_.end());
    rules_.erase(std::unique(rules_.begin(), rules_.end()), rules_.end());
    for (const std::uint32_t rule : rules_)
        sheet.forEachDeclarationOfRule(rule, [this](const Stylesheet::DeclarationView& d) {
            if (d.kind == Stylesheet::KIND_CUSTOM) define(root_, d.text, d.important);
        });
    // 1rem: the font size the root scope's rules give.
    StyleValues root;
    resolveRules(ResolutionObserver::ROOT, false, root);
    rootPixels_ = rootFontSizePixels(root.valueTextOf(PROP_FONT_SIZE));
}

void StyleResolver::define(Scope& scope, std::string_view custom, bool important) {
    const std::size_t colon = custom.find(':');
    const std::string_view name = custom.substr(0, colon), raw = trimmed(custom.substr(colon + 1));
    bool fresh = false;
    Var& v = scope.entry(name, fresh);
    // An important definition gives way only to a later important one.
    if (!fresh && v.important && !important) return;
    v.raw = raw;
    v.important = important;
}

bool StyleResolver::resolveKept(std::size_t index, StyleValues& out) {
    rules_.clear();
    bool defers = false;
    sheet_.forEachRuleOf(index, [&](std::uint32_t rule) {
        rules_.push_back(rule);
        defers = defers || sheet_.ruleHasDeferred(rule);
    });
    // Custom properties alone change none of the name's values: only a
    // deferred declaration reads them.
    if (!defers) {
        sheet_.resolve(index, out);
        return false;
    }
    return resolveRules(index, true, out);
}

// Resolves the declarations of rules_ (those of name index) into out;
// returns false when every value is a text that lasts as long as the
// resolver (the sheet's, or a substitution that depends on the root scope
// alone).
bool StyleResolver::resolveRules(std::size_t index, bool ownScope, StyleValues& out) {
    // Clearing a map empties all its buckets: one that a large scope made
    // large is replaced instead, so that the next names do not pay for it.
    own_.clear();
    ownTexts_.clear();
    const bool hasOwn = ownScope && defineOwnScope();

    taken_.clear();
    kept_.clear();
    importantSeen_ = {};
    Builder text;
    Collector collector(kept_);
    bool ownTexts = false;
    for (const std::uint32_t rule : rules_)
        sheet_.forEachDeclarationOfRule(rule, [&](const Stylesheet::DeclarationView& d) {
            if (d.kind == Stylesheet::KIND_LONGHAND)
                take(d.id, d.text, d.important, false);
            else if (d.kind == Stylesheet::KIND_DEFERRED && takeDeferred(index, d, hasOwn, text, collector))
                ownTexts = true;
        });
    return publish(index, ownTexts, out);
}

// The custom properties of rules_, merged as the import merges them;
// whether there are any.
bool StyleResolver::defineOwnScope() {
    bool any = false;
    for (const std::uint32_t rule : rules_)
        sheet_.forEachDeclarationOfRule(rule, [&](const Stylesheet::DeclarationView& d) {
            if (d.kind != Stylesheet::KIND_CUSTOM) return;
            define(own_, d.text, d.important);
            any = true;
        });
    return any;
}

// Substitutes the deferred declaration d and takes the longhands its text
// gives; returns whether some of them lie in kept_ (the name's own texts).
bool StyleResolver::takeDeferred(std::size_t index, const Stylesheet::DeclarationView& d, bool hasOwn,
                                 Builder& text, Collector& collector) {
    // Without an own scope the declaration reads the same for every name:
    // it is read once.
    if (const Expansion* e = hasOwn ? nullptr : rootOnly(d)) {
        if (observer_) {
            if (e->ok)
                observer_->substituted(index, d.id, d.text, e->text, e->longhandCount);
            else
                observer_->unresolved(index, d.id, d.text, e->why, e->name);
        }
        for (std::uint32_t i = 0; i < e->longhandCount; ++i) {
            const auto& [id, value] = expansionLonghands_[e->firstLonghand + i];
            take(id, value, d.important, false);
        }
        return false;
    }
    text.text.clear();
    text.pieces = 0;
    const Outcome o = expand(d.text, 1, MOST_VAR_LEVELS, hasOwn, text);
    if (o.kind != OK) {
        if (observer_) observer_->unresolved(index, d.id, d.text, o.why, o.name);
        return false;
    }
    collector.items.clear();
    expander_.expand(collector, d.id, text.text);
    if (observer_) observer_->substituted(index, d.id, d.text, text.text, collector.items.size());
    for (const Collector::Item& item : collector.items) {
        taken_.push_back(Taken{item.id, true, {}, item.offset, item.length});
        take(item.id, {}, d.important, true);
    }
    return !collector.items.empty();
}

// Puts the values taken into out; returns whether some lie in kept_.
bool StyleResolver::publish(std::size_t index, bool ownTexts, StyleValues& out) {
    if (!ownTexts && index != ResolutionObserver::ROOT) {
        // Every value lasts: the sheet's resolution needs no copy of them.
        out.clear();
        for (const Taken& t : taken_) out.set(t.id, t.sheetText);
        return false;
    }
    ordered_.clear();
    out.clear();
    for (const Taken& t : taken_) {
        const std::string_view value = t.kept ? std::string_view(kept_).substr(t.offset, t.length) : t.sheetText;
        ordered_.emplace_back(t.id, value);
        out.set(t.id, value);
    }
    return true;
}

// The reading of a deferred declaration against the root scope alone,
// made once and kept (the pointer lasts until the next call), or null when
// the bound of kept texts is reached.
const StyleResolver::Expansion* StyleResolver::rootOnly(const Stylesheet::DeclarationView& d) {
    // Known by where its text lies: a remembered piece that many rules
    // share is one declaration. A text's place and length, and the
    // property, make the key.
    const char* at = d.text.data();
    const auto length = static_cast<std::uint32_t>(d.text.size());
    const std::uint32_t hash =
        hashFinish(hashStep(hashStep(HASH_START, reinterpret_cast<std::uintptr_t>(at)), std::uint64_t(d.id)), length);
    const auto same = [&](std::uint32_t i) {
        const Expansion& e = expansions_[i];
        return e.at == at && e.length == length && e.id == d.id;
    };
    const std::uint32_t known = expansionIndex_.find(hash, same);
    if (known != OpenIndex::NONE) return &expansions_[known];
    if (expansionBytes_ >= MOST_KEPT_BYTES) return nullptr;
    scratch_.text.clear();
    scratch_.pieces = 0;
    const Outcome o = expand(d.text, 1, MOST_VAR_LEVELS, false, scratch_);
    Expansion e;
    e.at = at;
    e.length = length;
    e.id = d.id;
    e.ok = o.kind == OK;
    e.why = o.why;
    e.name = o.name;
    if (e.ok) {
        values_.clear();
        Collector collector(values_);
        expander_.expand(collector, d.id, scratch_.text);
        e.text = rootTexts_.keep(scratch_.text);
        const std::string_view stored = rootTexts_.keep(values_);
        e.firstLonghand = static_cast<std::uint32_t>(expansionLonghands_.size());
        e.longhandCount = static_cast<std::uint32_t>(collector.items.size());
        for (const Collector::Item& item : collector.items)
            expansionLonghands_.emplace_back(item.id, stored.substr(item.offset, item.length));
        expansionBytes_ += e.text.size() + stored.size();
    }
    const OpenIndex::Place place = expansionIndex_.place(hash, same);
    expansions_.push_back(e);
    expansionIndex_.add(place, hash);
    return &expansions_.back();
}

// The cascade of one name: an important declaration is replaced only by a
// later important one. A kept longhand is in taken_ already and is taken
// back out when the cascade discards it.
void StyleResolver::take(PropertyId id, std::string_view value, bool important, bool kept) {
    if (id < 1 || id > PROPERTY_COUNT) {
        if (kept) taken_.pop_back();
        return;
    }
    std::uint64_t& word = importantSeen_[std::size_t(id) / 64];
    const std::uint64_t bit = std::uint64_t(1) << (std::size_t(id) % 64);
    if (important) {
        word |= bit;
    } else if (word & bit) {
        if (kept) taken_.pop_back();
        return;
    }
    if (!kept) taken_.push_back(Taken{id, false, value, 0, 0});
}

// Appends the substitution of text to out. The var() calls of text are at
// level; none may lie deeper than most.
StyleResolver::Outcome StyleResolver::expand(std::string_view text, int level, int most, bool own, Builder& out) {
    Outcome result;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t at = findVar(text, pos);
        if (!out.append(text.substr(pos, at == std::string_view::npos ? std::string_view::npos : at - pos)))
            return Outcome{HARD, Unresolved::TOO_LONG, {}, 0, 0};
        if (at == std::string_view::npos) return result;
        // var( [white space] --name [white space] [ "," fallback ] )
        std::size_t p = at + 4;
        while (p < text.size() && isBlank(text[p])) ++p;
        const std::size_t nameStart = p;
        p = nameEnd(text, p);
        const std::string_view name = text.substr(nameStart, p - nameStart);
        while (p < text.size() && isBlank(text[p])) ++p;
        if (!isCustomPropertyName(name) || p == text.size()) return Outcome{HARD, Unresolved::SYNTAX, name, 0, 0};
        std::string_view fallback;
        bool hasFallback = false;
        std::size_t end;
        if (text[p] == ')') {
            end = p + 1;
        } else if (text[p] == ',') {
            const std::size_t close = closingParenthesis(text, p + 1);
            if (close == std::string_view::npos) return Outcome{HARD, Unresolved::SYNTAX, name, 0, 0};
            fallback = trimmed(text.substr(p + 1, close - p - 1));
            hasFallback = true;
            end = close + 1;
        } else {
            return Outcome{HARD, Unresolved::SYNTAX, name, 0, 0};
        }
        if (level > most) return Outcome{HARD, Unresolved::TOO_DEEP, name, 0, 0};

        Outcome found{SOFT, Unresolved::UNDEFINED, name, 0, 0};
        Var* v = nullptr;
        bool inOwn = false;
        if (own) {
            v = own_.find(name);
            inOwn = v != nullptr;
        }
        if (!v) v = root_.find(name);
        if (v) found = evaluate(*v, name, most - level, inOwn);
        if (found.kind == HARD) return found;
        if (found.kind == OK) {
            if (!out.append(v->value)) return Outcome{HARD, Unresolved::TOO_LONG, name, 0, 0};
            result.depth = std::max(result.depth, level + found.depth);
        } else {
            // Read only when it is used.
            if (!hasFallback) return found;
            const Outcome o = expand(fallback, level + 1, most, own, out);
            if (o.kind != OK) return o;
            result.depth = std::max({result.depth, level, o.depth});
        }
        pos = end;
    }
}

// The substitution of one custom property, with at most most levels of
// var() inside it; own says it is of the own scope (whose texts refer to
// both scopes) rather than the root scope (whose texts refer to it alone).
StyleResolver::Outcome StyleResolver::evaluate(Var& v, std::string_view name, int most, bool own) {
    switch (v.state) {
    case DONE:
        if (v.depth > most) return Outcome{HARD, Unresolved::TOO_DEEP, name, 0, 0};
        return Outcome{OK, {}, {}, v.depth, 0};
    case FAILED: return Outcome{v.hard ? HARD : SOFT, v.why, v.failedName, 0, 0};
    case ACTIVE: return Outcome{HARD, Unresolved::CYCLE, name, 0, v.frame};
    case UNKNOWN: break;
    }
    if (most <= v.tooDeepAt) return Outcome{HARD, Unresolved::TOO_DEEP, name, 0, 0};
    if (findVar(v.raw) == std::string_view::npos) {
        v.state = DONE;
        v.depth = 0;
        v.value = v.raw;
        return Outcome{OK, {}, {}, 0, 0};
    }
    v.state = ACTIVE;
    v.frame = frames_++;
    Builder text;
    const Outcome o = expand(v.raw, 1, most, own, text);
    --frames_;
    if (o.kind == OK) {
        v.state = DONE;
        v.depth = static_cast<std::int8_t>(o.depth);
        if (text.pieces == 1) {
            v.value = text.last;  // a text of the sheet or of a property substituted before
            return o;
        }
        Texts& store = own ? ownTexts_ : rootTexts_;
        if (text.text.size() > MOST_SCOPE_BYTES - std::min(store.bytes(), MOST_SCOPE_BYTES)) {
            v.state = FAILED;
            v.hard = true;
            v.why = Unresolved::TOO_LONG;
            v.failedName = name;
            return Outcome{HARD, Unresolved::TOO_LONG, name, 0, 0};
        }
        v.value = store.keep(text.text);
        return o;
    }
    if (o.kind == HARD && o.why == Unresolved::TOO_DEEP) {
        // Too deep from here; with more levels to spare it may not be.
        v.state = UNKNOWN;
        v.tooDeepAt = static_cast<std::int8_t>(most);
        return o;
    }
    v.state = FAILED;
    v.failedName = o.name.empty() ? name : o.name;
    v.why = o.why;
    if (o.kind == HARD && o.why == Unresolved::CYCLE) {
        v.failedName = name;
        v.hard = false;
        // Every property on the cycle is invalid; one that refers to it
        // from outside falls back.
        if (o.cycleFrame == v.frame) return Outcome{SOFT, Unresolved::CYCLE, name, 0, 0};
        return o;
    }
    v.hard = o.kind == HARD;
    return Outcome{o.kind, o.why, v.failedName, 0, 0};
}

}  // namespace qm
