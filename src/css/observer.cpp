// The observing read: the rule loop over the text once more, with a
// builder that builds nothing and tells a ReadObserver what the ordinary
// read drops or changes (see diagnostics.h).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/host_record.h"
#include "base/text.h"
#include "css/block_reader.h"
#include "css/diagnostics.h"
#include "css/kept_text.h"
#include "css/longhand_sink.h"
#include "css/parser.h"
#include "css/rule_loop.h"
#include "css/scanner.h"
#include "css/selectors.h"
#include "css/shorthand.h"

namespace qm {
namespace {

// The sink of the observing read: counts what the dispatch stores and
// keeps what the acceptance checks turn away.
class Collector final : public DeclarationSink, public RejectSink {
public:
    void add(PropertyId, std::string_view) override { ++added; }
    void rejected(PropertyId id, std::string_view value) override { rejects.emplace_back(id, std::string(value)); }
    std::size_t added = 0;
    std::vector<std::pair<PropertyId, std::string>> rejects;
};

// The rule loop's builder of the observing read: it builds nothing, and
// tells the observer what the ordinary read drops or changes. Where a byte
// of a chunk stands in the text the scanner says: a chunk it left in place
// is a view of the text, and for a copied one it keeps the map.
class ObservingBuilder {
public:
    ObservingBuilder(const Scanner& scanner, std::string_view source, ReadObserver& observer)
        : scanner_(scanner), observer_(observer) {
        for (std::size_t i = source.find('\n'); i != std::string_view::npos; i = source.find('\n', i + 1))
            lineStarts_.push_back(i + 1);
    }

    void beforePass(const Scanner& scanner) {
        passStart_ = scanner.position();
        stateBefore_ = scanner.scanState;
    }

    void afterPass(const Scanner& scanner) {
        const std::string_view chunk = scanner.chunk();
        const ScanState state = scanner.scanState;
        blockPass_ = state == SCAN_BLOCK_DONE;
        if (stateBefore_ == SCAN_PRELUDE) {
            const std::size_t at = chunk.find('@');
            if (at != std::string_view::npos) {
                std::size_t end = at + 1;
                while (end < chunk.size() && (isAlnum(static_cast<unsigned char>(chunk[end])) || chunk[end] == '-'))
                    ++end;
                const std::string name(chunk.substr(at, end - at));
                const std::string text = cleaned(chunk);
                emit({.reason = ReadReason::AT_RULE, .offset = offsetOf(at), .value = text, .detail = name});
            } else if (state == SCAN_PRELUDE && scanner.atEnd() && scanner.chunkHasText()) {
                // Text at the end with no block; white space alone (behind
                // a comment at the end) is no prelude and gives no note.
                const std::string text = cleaned(chunk);
                if (!text.empty())
                    emit({.reason = ReadReason::NO_BLOCK, .offset = offsetOf(firstText(chunk)), .selector = text});
            }
        } else if (stateBefore_ == SCAN_RULE_BLOCK && !pending_ && scanner.chunkHasText()) {
            const std::string text = cleaned(chunk);
            emit({.reason = ReadReason::NO_SELECTOR, .offset = offsetOf(firstText(chunk)), .value = text});
        }
    }

    void readSelectors(std::string_view chunk) {
        pending_ = true;
        ruleNames_.clear();
        prelude_ = cleaned(chunk);
        preludeOffset_ = offsetOf(firstText(chunk));
        observer_.rule();
        forEachSelectorText(chunk, piece_, [&](std::string_view text) {
            ruleNames_.emplace_back(text);
            observer_.selector(text);
            const std::size_t bad = text.find_first_of(STYLE_NAME_REFUSED);
            if (bad == std::string_view::npos) return;
            const bool inChunk = text.data() >= chunk.data() && text.data() < chunk.data() + chunk.size();
            const std::size_t at = inChunk ? offsetOf(std::size_t(text.data() - chunk.data()) + bad) : preludeOffset_;
            const std::string name(text);
            emit({.reason = ReadReason::EXPORT_NAME, .offset = at, .selector = prelude_, .value = name,
                  .detail = text.substr(bad, 1)});
        });
    }

    void readDeclarations(std::string_view chunk, bool controlsInChunk) {
        BlockReader reader(name_, value_, controlsInChunk);
        BlockReader::forEachHashedPiece(chunk, 0, [&](const char* first, const char* last, std::uint32_t) {
            const std::size_t start = std::size_t(first - chunk.data());
            const std::string_view text(first, std::size_t(last - first));
            bool pair = false;
            reader.readPiece(first, last, [&](std::string_view name, std::string_view value, bool important) {
                pair = true;
                readPair(text, offsetOf(start + firstText(text)), name, value, important, controlsInChunk);
            });
            if (!pair && firstText(text) < text.size()) {
                const std::string cleanedText = cleaned(text);
                emit({.reason = ReadReason::SYNTAX,
                      .offset = offsetOf(start + firstText(text)),
                      .selector = prelude_,
                      .value = cleanedText});
            }
        });
    }

    void endRule() {
        ++counts_.rules;
        for (std::string& name : ruleNames_) names_.insert(std::move(name));
        ruleNames_.clear();
        pending_ = false;
    }

    void dropRule() {
        emit({.reason = blockPass_ ? ReadReason::EMPTY_BLOCK : ReadReason::NO_BLOCK,
              .offset = preludeOffset_,
              .selector = prelude_});
        pending_ = false;
    }

    void finish() {
        counts_.names = names_.size();
        observer_.finished(counts_);
    }

private:
    void readPair(std::string_view piece, std::size_t at, std::string_view name, std::string_view value,
                  bool important, bool controlsInChunk) {
        ++counts_.declarations;
        const std::string nameText(name), valueText(trimmedRight(value));
        if (important)
            emit({.reason = ReadReason::IMPORTANT, .offset = at, .selector = prelude_, .property = nameText,
                  .value = valueText});
        const PropertyId id = propertyIdByName(name);
        if ((id != PROP_UNKNOWN || isCustomPropertyName(name)) && keptAsText(name, value)) {
            // Read when its name is resolved (StyleResolver reports it).
            ReadDeclaration d{at, 0, 0, name, value, important, 0};
            position(at, d.line, d.column);
            observer_.declaration(d);
            return;
        }
        if (id == PROP_UNKNOWN) {
            emit({.reason = ReadReason::UNKNOWN_PROPERTY, .offset = at, .selector = prelude_, .property = nameText,
                  .value = valueText});
            return;
        }
        Collector sink;
        LonghandSink out(sink, &sink);
        dispatchDeclaration(out, name, value);
        {
            ReadDeclaration d{at, 0, 0, name, value, important, sink.added};
            position(at, d.line, d.column);
            observer_.declaration(d);
        }
        if (sink.added > 0) {
            ++counts_.stored;
            counts_.longhands += sink.added;
            const std::string dropped = droppedBytes(piece, important, controlsInChunk);
            if (!dropped.empty())
                emit({.reason = ReadReason::CHARS_DROPPED, .offset = at, .selector = prelude_, .property = nameText,
                      .value = valueText, .detail = dropped});
        }
        for (const auto& [longhand, longhandValue] : sink.rejects) {
            const Rejection why = classifyRejection(longhand, longhandValue);
            const char* longName = propertyNameById(longhand);
            const std::string property = longName ? longName : nameText;
            emit({.reason = why.reason,
                  .offset = at,
                  .selector = prelude_,
                  .property = property,
                  .value = longhandValue,
                  .shorthand = longhand == id ? std::string_view() : std::string_view(nameText),
                  .detail = why.detail});
        }
        if (sink.added == 0 && sink.rejects.empty()) {
            // A handler that found no word to send.
            std::string detail;
            if (const std::size_t open = valueText.find('('); open != std::string::npos) {
                std::size_t begin = open;
                while (begin > 0 && (isAlnum(static_cast<unsigned char>(valueText[begin - 1])) || valueText[begin - 1] == '-'))
                    --begin;
                detail = valueText.substr(begin, open - begin) + "()";
            }
            emit({.reason = ReadReason::SHORTHAND, .offset = at, .selector = prelude_, .property = nameText,
                  .value = valueText, .detail = detail});
        }
    }

    // The bytes of a piece that its reading dropped, other than white space
    // and control characters: each distinct one once, in order.
    std::string droppedBytes(std::string_view piece, bool important, bool controlsInChunk) const {
        const std::array<CharUse, 256>& uses = controlsInChunk ? charUseDroppingControls() : charUse();
        std::size_t end = piece.size();
        if (important) end = piece.rfind('!');
        std::string out;
        bool inValue = false;
        for (std::size_t i = 0; i < end; ++i) {
            const auto b = static_cast<unsigned char>(piece[i]);
            const CharUse use = uses[b];
            if (!inValue && piece[i] == ':') {
                inValue = true;
                continue;
            }
            if (use == USE_SPACE || isControl(b) || use == USE_NAME_VALUE) continue;
            if ((inValue ? use == USE_VALUE : use == USE_NAME)) continue;
            if (out.find(piece[i]) == std::string::npos) out.push_back(piece[i]);
        }
        return out;
    }

    // The index of the first byte of text that is no white space or
    // control character, or its size.
    static std::size_t firstText(std::string_view text) {
        std::size_t i = 0;
        while (i < text.size() && (text[i] == ' ' || isControl(static_cast<unsigned char>(text[i])))) ++i;
        return i;
    }

    // A chunk's text for a message: controls as spaces, trimmed.
    static std::string cleaned(std::string_view text) {
        std::string out;
        for (char c : text) out.push_back(isControl(static_cast<unsigned char>(c)) ? ' ' : c);
        const std::size_t b = out.find_first_not_of(' ');
        if (b == std::string::npos) return {};
        return out.substr(b, out.find_last_not_of(' ') - b + 1);
    }

    // Where the byte chunkIndex of the last pass's chunk stands in the
    // text; for an index past a copied chunk's end, where its last byte
    // stands, and for an empty copied chunk, where the pass started.
    std::size_t offsetOf(std::size_t chunkIndex) const {
        if (scanner_.chunkInPlace()) return scanner_.sourceOffset(chunkIndex);
        const std::size_t size = scanner_.chunk().size();
        return size == 0 ? passStart_ : scanner_.sourceOffset(std::min(chunkIndex, size - 1));
    }

    void position(std::size_t offset, std::size_t& line, std::size_t& column) const {
        const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
        line = std::size_t(after - lineStarts_.begin()) + 1;
        column = offset - (after == lineStarts_.begin() ? 0 : *(after - 1)) + 1;
    }

    // Gives the note its line and column, counts it and hands it on.
    void emit(ReadNote note) {
        position(note.offset, note.line, note.column);
        ++counts_.notes[std::size_t(note.reason)];
        observer_.note(note);
    }

    const Scanner& scanner_;
    ReadObserver& observer_;
    std::vector<std::size_t> lineStarts_;  // the offset behind every line feed
    std::size_t passStart_ = 0;
    ScanState stateBefore_ = SCAN_PRELUDE;
    bool blockPass_ = false;  // the last pass read a block
    bool pending_ = false;    // a selector list waits for its block
    std::string prelude_;
    std::size_t preludeOffset_ = 0;
    std::unordered_set<std::string> names_;  // of kept rules
    std::vector<std::string> ruleNames_;     // of the rule being read
    ReadCounts counts_;
    std::string piece_, name_, value_;
};

}  // namespace

[[gnu::cold]] void observeStyleSheet(const char* text, ReadObserver& observer) {
    Scanner scanner;
    if (!scanner.loadText(text)) return;
    scanner.keepSourceMap(true);
    ObservingBuilder builder(scanner, std::string_view(text, std::strlen(text)), observer);
    runRuleLoop(scanner, builder);
    builder.finish();
}

}  // namespace qm
