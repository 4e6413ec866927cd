// The rule parser: drives the scanner chunk by chunk and turns rule
// preludes into selector lists and declaration blocks into declaration
// lists. A rule reaches the style sheet only with both. At-rules and
// whatever cannot be used are dropped without a message; only empty text
// fails.
#include "css/parser.h"

#include <array>

#include "css/reader.h"
#include "css/shorthand.h"
#include "css/text.h"

namespace qm {
namespace {

// How a byte of a declaration block is treated.
enum CharUse : unsigned char {
    USE_DROP = 0,        // dropped wherever it stands
    USE_NAME_VALUE = 1,  // kept in names and values: letters and digits, "-"
    USE_NAME = 2,        // kept in names only: "*"
    USE_VALUE = 3,       // kept in values only: # . ( ) , % / " '
    USE_SPACE = 4,       // white space: one space in a non-empty value
};

std::array<CharUse, 256> makeCharUse() {
    std::array<CharUse, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const auto b = static_cast<unsigned char>(c);
        if (isAlnum(b) || c == '-')
            t[c] = USE_NAME_VALUE;
        else if (c == '*')
            t[c] = USE_NAME;
        else if (c == '#' || c == '.' || c == '(' || c == ')' || c == ',' || c == '%' || c == '/' || c == '"' ||
                 c == '\'')
            t[c] = USE_VALUE;
        else if (isSpace(b))
            t[c] = USE_SPACE;
    }
    return t;
}

// Built on first use, so that no order of static initialisation matters.
const std::array<CharUse, 256>& charUse() {
    static const std::array<CharUse, 256> table = makeCharUse();
    return table;
}

bool isCombinator(char c) { return c == '>' || c == '+'; }

}  // namespace

int parseStyleSheet(const char* text, Stylesheet& sheet) {
    Scanner scanner;
    if (!scanner.loadText(text)) return -1;
    readRules(scanner, sheet);
    return 0;
}

void readRules(Scanner& scanner, Stylesheet& sheet) {
    scanner.scanState = SCAN_PRELUDE;
    std::unique_ptr<SelectorList> selectors;
    std::unique_ptr<DeclarationList> declarations;
    while (!scanner.atEnd()) {
        scanner.scanChunk();
        if (scanner.scanState == SCAN_RULE_BLOCK)
            selectors = readSelectorList(scanner.chunkBuffer);
        else if (scanner.scanState == SCAN_BLOCK_DONE)
            declarations = readDeclarationBlock(scanner.chunkBuffer);
        if (scanner.scanState == SCAN_BLOCK_DONE) {
            // An at-rule's block, or a rule with an empty prelude or block,
            // leaves one of the two lists missing and is dropped.
            if (selectors && declarations)
                sheet.addRule(StyleFactory::instance().createRule(selectors, declarations));
            selectors.reset();
            declarations.reset();
            scanner.scanState = SCAN_PRELUDE;
        }
    }
    // A selector list whose block never started dies here.
}

// Grammar of a prelude:
//   prelude := piece { "," piece }
//   piece   := { any byte except "," and control characters }
// An empty piece gives no selector.
std::unique_ptr<SelectorList> readSelectorList(std::string_view chunk) {
    if (chunk.empty()) return nullptr;
    auto list = StyleFactory::instance().createSelectorList();
    std::string piece;
    auto closePiece = [&] {
        if (piece.empty()) return;
        normaliseSelectorText(piece);
        list->push_back(makeSelector(piece));
        piece.clear();
    };
    for (char c : chunk) {
        if (c == ',')
            closePiece();
        else if (!isControl(static_cast<unsigned char>(c)))
            piece.push_back(c);
    }
    closePiece();
    return list;
}

// Trimming, collapsing each white-space run to its first character, and
// removing white space next to a combinator are done in one pass: after the
// collapse no two white-space characters are adjacent and the text neither
// starts nor ends with one, so a white-space character goes exactly when the
// character in front of its run or the one behind it is ">" or "+". This
// gives the text that repeated searching and erasing would, in linear time.
void normaliseSelectorText(std::string& text) {
    if (text.size() < 2) return;
    std::size_t begin = 0, end = text.size();
    while (begin < end && isSpace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && isSpace(static_cast<unsigned char>(text[end - 1]))) --end;
    std::size_t out = 0;
    char previous = 0;  // the last non-white-space character read
    std::size_t i = begin;
    while (i < end) {
        const char c = text[i];
        if (!isSpace(static_cast<unsigned char>(c))) {
            text[out++] = c;
            previous = c;
            ++i;
            continue;
        }
        std::size_t next = i;
        while (isSpace(static_cast<unsigned char>(text[next]))) ++next;  // stops before end: text[end - 1] is no space
        if (!isCombinator(previous) && !isCombinator(text[next])) text[out++] = c;
        i = next;
    }
    text.resize(out);
}

std::unique_ptr<Selector> makeSelector(std::string_view text) {
    const StyleFactory& factory = StyleFactory::instance();
    if (text == "*") return factory.createWildcardSelector();
    // The "." test comes first, so a#b.c is element a#b with class c.
    if (std::size_t dot = text.find('.'); dot != std::string_view::npos)
        return factory.createDotSelector(text.substr(0, dot), text.substr(dot + 1));
    if (std::size_t hash = text.find('#'); hash != std::string_view::npos)
        return factory.createHashSelector(text.substr(0, hash), text.substr(hash + 1));
    return factory.createSimpleSelector(text);
}

// Grammar of a block, byte by byte:
//   block       := { declaration [";"] }
//   declaration := name-chars ":" value-chars
// Before the first ":" letters, digits, "-" and "*" make the name and every
// other byte is dropped; after it letters, digits and # . - ( ) , % / " '
// make the value, each white-space byte adds a space to a non-empty value,
// and every other byte (a further ":", "!", bytes 0x80..0xFF) is dropped. A
// ";" or the last byte of the block ends the declaration; it is dispatched
// when both name and value are non-empty.
//
// Runs of kept characters are copied in one go; every other byte takes the
// single step above, so the result is the same as going byte by byte.
std::unique_ptr<DeclarationList> readDeclarationBlock(std::string_view chunk) {
    if (chunk.empty()) return nullptr;
    auto list = StyleFactory::instance().createDeclarationList();
    const std::array<CharUse, 256>& uses = charUse();
    auto useOf = [&uses](char c) { return uses[static_cast<unsigned char>(c)]; };
    auto keptInName = [](CharUse use) { return use == USE_NAME_VALUE || use == USE_NAME; };
    auto keptInValue = [](CharUse use) { return use == USE_NAME_VALUE || use == USE_VALUE; };

    std::string name, value;
    bool inValue = false;
    auto endDeclaration = [&] {
        inValue = false;
        if (!name.empty() && !value.empty()) dispatchDeclaration(*list, name, value);
        name.clear();
        value.clear();
    };

    const std::size_t n = chunk.size();
    std::size_t i = 0;
    while (i < n) {
        std::string& part = inValue ? value : name;
        std::size_t run = i;
        while (run < n && (inValue ? keptInValue(useOf(chunk[run])) : keptInName(useOf(chunk[run])))) ++run;
        part.append(chunk, i, run - i);
        i = run;
        if (i == n) {  // the block ended inside the run
            endDeclaration();
            break;
        }
        const char c = chunk[i];
        if (c == ':')
            inValue = true;
        else if (inValue && useOf(c) == USE_SPACE && !value.empty())
            value.push_back(' ');
        if (c == ';' || i == n - 1) endDeclaration();
        ++i;
    }
    return list;
}

}  // namespace qm
