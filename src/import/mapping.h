// The mapping of one selector's declarations onto the host style record
// being built: the record's kind and display entry, paragraph fields, lists,
// character fields, page breaks, and (box.h) table cells, frames, margins
// and the layout entries. It reads only the resolved values of the record's
// name and writes only the current record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/host_record.h"
#include "import/record_builder.h"
#include "import/value_cache.h"
#include "model/color.h"
#include "model/stylesheet.h"
#include "model/tables.h"
#include "model/value.h"

namespace qm {

// The declarations that the box operations (margins, frame, paddings)
// read: the resolved values of the record's selector text. The reader
// expands every shorthand, so each side's width, line, margin or padding
// is set by exactly one longhand, whose last value decides; the order
// between properties does not matter.
class BoxDeclarations {
public:
    explicit BoxDeclarations(const StyleValues& values, ValueCache* cache = nullptr, double rootPixels = 16)
        : values_(&values), cache_(cache), rootPixels_(rootPixels) {}

    bool empty() const { return values_->empty(); }
    // Whether one of the properties in mask has a declaration.
    bool hasAny(const PropertyMask& mask) const { return values_->hasAny(mask); }
    // Calls f(PropertyId, std::string_view value) for the declarations of
    // the properties in mask.
    template <class F>
    void forEachIn(const PropertyMask& mask, F&& f) const {
        values_->forEachIn(mask, f);
    }

    // Parses of the value texts handed to f, through the cache when one is
    // set.
    ValueCache* cache() const { return cache_; }
    Length lengthOf(std::string_view text) const {
        return remInPixels(cache_ ? cache_->length(text) : parseLength(text), rootPixels_);
    }

private:
    const StyleValues* values_;  // the resolved values
    ValueCache* cache_;          // parses of their texts, or null
    double rootPixels_;          // 1rem, in pixels
};

// What one record's mapping works with. Built by the caller for each record
// and handed to mapDeclarations; the helpers are shared with box.cpp.
class MapContext {
public:
    // values is the resolution of the record's name. wideScratch is a
    // buffer the caller keeps between records, so that the face-name
    // conversion costs no allocation per record. With a cache, whose
    // lifetime the values' texts outlast unchanged, the parses of value
    // texts go through it. rootPixels is the size of 1rem.
    MapContext(const StyleValues& values, RecordBuilder& out, std::u16string& wideScratch,
               ValueCache* cache = nullptr, double rootPixels = 16);

    RecordBuilder& out;         // appends entries to the record
    TrackedRecordView rec;      // the record's fixed part
    std::u16string& wide;       // conversion scratch
    bool table = false;         // the table flag: the record is a table element

    // Whether any value applies to the name.
    bool resolveStyle() const { return !values_.empty(); }
    // The resolved value text of a property; empty when it is not set.
    std::string_view valueTextOf(PropertyId id) const { return values_.valueTextOf(id); }
    bool hasValue(PropertyId id) const { return values_.has(id); }
    // Whether one of a set of properties has a value, or a non-empty one.
    bool hasAnyValue(const PropertyMask& properties) const { return values_.hasAny(properties); }
    bool hasAnyText(const PropertyMask& properties) const { return values_.hasAnyText(properties); }
    // The keyword of that text (exact, lower case only); 0 when none.
    ValueId valueIdOf(PropertyId id) const { return values_.valueIdOf(id); }
    // Parses of value texts (parseColor, parseLength). Keywords need no
    // cache: their lookup costs about what the cache's would.
    ColorRef colorOf(std::string_view text) const { return cache_ ? cache_->color(text) : parseColor(text); }
    Length lengthOf(std::string_view text) const {
        return remInPixels(cache_ ? cache_->length(text) : parseLength(text), rootPixels_);
    }
    double rootPixels() const { return rootPixels_; }
    // The declarations the box operations read (see BoxDeclarations).
    BoxDeclarations boxDeclarations() const { return BoxDeclarations(values_, cache_, rootPixels_); }

    // Entry writers in the host's forms: a 20-byte keyword entry, a 24-byte
    // length entry, the 32-byte cell block.
    void appendKeyword(std::uint32_t tag, std::uint32_t code);
    // The five words in front of any entry's payload: entrySize, entryTag,
    // entryCode, entryAux and a zero.
    void appendEntryHead(std::uint32_t size, std::uint32_t tag, std::uint32_t code, std::uint32_t aux);
    void appendLength(std::uint32_t tag, std::uint32_t code, std::int32_t value);
    void appendCellBlock(const CellBlock& cell);

private:
    const StyleValues& values_;            // the resolution of the record's name
    ValueCache* cache_;                    // parses of its value texts
    double rootPixels_;                    // 1rem, in pixels
};

// Runs the whole mapping for the record in ctx (display, cell, paragraph,
// list, character, page breaks, the numbering default), in that order,
// which fixes the order of the entries. Raises nothing of its own; memory
// exhaustion in the containers propagates.
void mapDeclarations(MapContext& ctx);

// ---- Number helpers shared with box.cpp ----

// Twips of a value whose unit has a fixed size (pt, px, cm, mm, pc, in);
// false for every other unit.
bool lengthInTwips(const Length& v, std::int32_t& twips);
// Clamps to the range of the field a value goes to, instead of keeping the
// low bits of a value that does not fit.
std::int16_t clampS16(std::int64_t v);
std::uint16_t clampU16(std::int64_t v);

}  // namespace qm
