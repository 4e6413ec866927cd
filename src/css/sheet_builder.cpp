// The ordinary read's builder (see sheet_builder.h and rule_loop.h).
#include "css/sheet_builder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "css/block_reader.h"
#include "css/kept_text.h"
#include "css/longhand_sink.h"
#include "css/piece_memo.h"
#include "css/rule_loop.h"
#include "css/selectors.h"
#include "css/shorthand.h"

namespace qm {
namespace {

// Rules into a Stylesheet. A piece of a block that the builder has read
// before is the piece it gave then, without being read again: the memo is
// keyed by the piece's text and by whether the chunk still held control
// characters (the tag), which changes how the same bytes read.
class SheetBuilder {
public:
    explicit SheetBuilder(Stylesheet& sheet) : sheet_(sheet) {}
    // Nothing to see around a pass.
    void beforePass(const Scanner&) {}
    void afterPass(const Scanner&) {}
    void readSelectors(std::string_view chunk) {
        forEachSelectorText(chunk, piece_, [this](std::string_view text) { sheet_.addSelector(text); });
    }
    void readDeclarations(std::string_view chunk, bool controlsInChunk) {
        BlockReader reader(name_, value_, controlsInChunk);
        const unsigned tag = controlsInChunk ? 1 : 0;
        BlockReader::forEachHashedPiece(chunk, tag, [&](const char* first, const char* last, std::uint32_t hash) {
            const std::string_view text(first, std::size_t(last - first));
            // A name, a ":" and a value take three bytes at least: a
            // shorter piece gives nothing.
            if (text.size() < 3) return;
            std::uint32_t piece;
            if (memo_.find(text, tag, hash, piece)) {
                sheet_.addPieceRef(piece);
                return;
            }
            // A piece that can give nothing is not read, nor remembered: no
            // ":", an unknown name that is no custom property's, or a name
            // whose declarations the dispatch never keeps with a value that
            // cannot hold var() (no parenthesis). The name is looked up
            // once, here, when it can be seen without reading the piece.
            std::string_view named;
            PropertyId id = PROP_UNKNOWN;
            switch (BlockReader::lookAtName(first, last, named)) {
            case BlockReader::NAME_NONE: return;
            case BlockReader::NAME_SEEN:
                // A custom property's name may take more bytes than a
                // property's ("--a_"): read in full.
                if (named.starts_with("--")) break;
                id = propertyIdByName(named);
                if (id == PROP_UNKNOWN) return;
                if (dispatchKeepsNothing(id) && !std::memchr(first, '(', text.size())) return;
                break;
            case BlockReader::NAME_SCATTERED: break;
            }
            sheet_.beginPiece();
            reader.readPiece(first, last, [this, id](std::string_view name, std::string_view value, bool important) {
                // Every longhand that the declaration gives (all of a
                // shorthand's) is as important as the declaration.
                sheet_.setImportant(important);
                if (id != PROP_UNKNOWN)
                    readDeclaration(sheet_, id, name, value);  // the name read is the one seen
                else
                    readDeclaration(sheet_, name, value);
                sheet_.setImportant(false);
            });
            memo_.remember(text, tag, hash, sheet_.endPiece());
        });
    }
    void endRule() { sheet_.endRule(); }
    void dropRule() { sheet_.dropRule(); }

private:
    Stylesheet& sheet_;
    PieceMemo memo_;
    std::string piece_, name_, value_;  // buffers reused from rule to rule
};

}  // namespace

void readRules(Scanner& scanner, Stylesheet& sheet) {
    SheetBuilder builder(sheet);
    runRuleLoop(scanner, builder);
}

}  // namespace qm
