// The mapping of one selector's declarations onto the host style record
// being built: the record's kind and display entry, paragraph fields, lists,
// character fields, page breaks, and (box.h) table cells, frames, margins
// and the layout entries. It reads the style sheet only through resolve and
// declarationsFor and writes only the current record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/host_record.h"
#include "base/bytes.h"
#include "model/color.h"
#include "model/stylesheet.h"
#include "model/tables.h"
#include "model/value.h"

namespace qm {

// Where the mapping writes: the record the importer is building.
class RecordBuilder {
public:
    // The fixed part of the current record, written field by field.
    virtual RecordView fixedPart() = 0;
    // Appends bytes (an extension entry or its payload) to the current
    // record and adds n to its recordLength.
    virtual void appendBytes(const std::uint8_t* data, std::size_t n) = 0;

protected:
    ~RecordBuilder() = default;
};

// What analyseFrame (box.h) reports.
struct FrameResult {
    std::array<std::int32_t, 4> sideWidth{-1, -1, -1, -1};  // twips; -1 for an untouched side
    std::int32_t frameWidth = 0;  // the thinnest drawn side, twips
    std::uint16_t frameFlags = 0; // drawn sides plus single or double line
    bool changed = false;         // some side was touched
};

// The border declarations a frame is analysed from, as a ValueCache knows
// them: each one's property and where its value text lies and how long it
// is, in the order they are read. A key of more declarations than it holds
// stands for none. Only the items in use are ever read or copied.
class BorderKey {
public:
    BorderKey() = default;
    BorderKey(const BorderKey& other) { *this = other; }
    BorderKey& operator=(const BorderKey& other) {
        for (std::size_t i = 0; i < other.count_; ++i) items_[i] = other.items_[i];
        count_ = other.count_;
        full_ = other.full_;
        hash_ = other.hash_;
        return *this;
    }

    void add(PropertyId id, std::string_view text) {
        if (count_ == MOST) {
            full_ = true;
            return;
        }
        items_[count_++] = Item{text.data(), text.size(), id};
        hash_ = hashStep(hash_, reinterpret_cast<std::uintptr_t>(text.data()) + 31 * text.size() + std::size_t(id));
    }
    bool usable() const { return !full_; }
    std::uint32_t hash() const { return hashFinish(hash_, count_); }
    bool operator==(const BorderKey& other) const {
        if (hash_ != other.hash_ || count_ != other.count_) return false;
        for (std::size_t i = 0; i < count_; ++i)
            if (items_[i].data != other.items_[i].data || items_[i].size != other.items_[i].size ||
                items_[i].id != other.items_[i].id)
                return false;
        return true;
    }

private:
    // More than the border properties, each read once.
    static constexpr std::size_t MOST = 16;
    struct Item {
        const char* data;
        std::size_t size;
        PropertyId id;
    };
    Item items_[MOST];  // the first count_ are in use
    std::size_t count_ = 0;
    bool full_ = false;
    std::uint64_t hash_ = HASH_START;
};

// Parsed forms of value texts, kept over the records of one import. The
// resolved values of a Stylesheet are views into its value buffer, which
// stays as it is while the records are made, and a declaration that many
// rules share (a remembered piece) gives every record it reaches the same
// view. So a parse kept under where its text lies, and how long it is, is
// made once for all of them. Each kind of parse has a direct-mapped table:
// a clash only costs the parse again. Only a caller whose texts stay in
// place and unchanged for the cache's lifetime may use one.
class ValueCache {
public:
    ColorRef color(std::string_view text) {
        return lookup(colors_, text, [](std::string_view t) { return parseColor(t); });
    }
    Length length(std::string_view text) {
        return lookup(lengths_, text, [](std::string_view t) { return parseLength(t); });
    }
    // The frame that analyse() gives for the border declarations of key:
    // style sheets repeat their borders a great deal, and the same texts
    // give the same frame.
    // The key is looked for in a few slots from its own; when they all
    // hold others, it takes the first of them.
    template <class Analyse>
    FrameResult frame(const BorderKey& key, Analyse analyse) {
        if (!key.usable()) return analyse();
        const std::size_t home = key.hash() % FRAME_SLOTS;
        FrameSlot* slot = &frames_[home];
        for (std::size_t probe = 0; probe < FRAME_PROBES; ++probe) {
            FrameSlot& s = frames_[(home + probe) % FRAME_SLOTS];
            if (s.used && s.key == key) return s.result;
            if (!s.used) {
                slot = &s;
                break;
            }
        }
        slot->result = analyse();
        slot->key = key;
        slot->used = true;
        return slot->result;
    }

private:
    static constexpr std::size_t SLOTS = 256;
    template <class T>
    struct Slot {
        const char* data = nullptr;  // the text the value was parsed from
        std::size_t size = 0;
        T value{};
    };
    template <class T>
    using Table = std::array<Slot<T>, SLOTS>;

    // Texts lie a few bytes apart, so the slot mixes the address bits.
    static std::size_t slotOf(const char* p) {
        return static_cast<std::size_t>((std::uint64_t(reinterpret_cast<std::uintptr_t>(p)) * 0x9E3779B97F4A7C15ull) >>
                                        56) % SLOTS;
    }
    template <class T, class Parse>
    static T lookup(Table<T>& table, std::string_view text, Parse parse) {
        if (text.empty()) return parse(text);
        Slot<T>& slot = table[slotOf(text.data())];
        if (slot.data != text.data() || slot.size != text.size()) {
            slot.value = parse(text);
            slot.data = text.data();
            slot.size = text.size();
        }
        return slot.value;
    }

    static constexpr std::size_t FRAME_SLOTS = 32, FRAME_PROBES = 4;
    struct FrameSlot {
        bool used = false;
        BorderKey key;
        FrameResult result;
    };

    Table<ColorRef> colors_;
    Table<Length> lengths_;
    std::array<FrameSlot, FRAME_SLOTS> frames_{};
};

// The declarations that the box operations (margins, frame, paddings)
// read: the resolved values of the record's selector text, and, when one of
// them is a shorthand that covers several sides, the ordered declarations
// of every rule with that text, in an order that gives their result.
// Without such a shorthand every side's width, line, margin or padding is
// set by exactly one property, so the last value of each property decides
// and the order between properties does not matter; the resolved values
// then serve alone, which costs no allocation.
class BoxDeclarations {
public:
    // ordered, when given, holds the declarations values were resolved from.
    explicit BoxDeclarations(const StyleValues& values, const Stylesheet::Declarations* ordered = nullptr)
        : values_(&values), ordered_(ordered) {}

    bool empty() const { return ordered_ ? ordered_->empty() : values_->empty(); }
    // Calls f(PropertyId, std::string_view value) for each declaration.
    template <class F>
    void forEach(F&& f) const {
        if (ordered_) {
            for (const auto& [id, value] : *ordered_) f(id, value);
        } else {
            values_->forEach(f);
        }
    }
    // The same for the declarations of the properties in ids (ascending),
    // in the same order; mask holds exactly the properties of ids. The
    // resolved values are looked up directly.
    template <std::size_t N, class F>
    void forEachOf(const PropertyId (&ids)[N], const PropertyMask& mask, F&& f) const {
        if (!ordered_) {
            values_->forEachIn(mask, f);
            return;
        }
        forEach([&](PropertyId id, std::string_view value) {
            for (PropertyId wanted : ids)
                if (id == wanted) {
                    f(id, value);
                    return;
                }
        });
    }

    // Parses of the value texts handed to f, through cache when one is set.
    void setCache(ValueCache* cache) { cache_ = cache; }
    ValueCache* cache() const { return cache_; }
    Length lengthOf(std::string_view text) const {
        return remInPixels(cache_ ? cache_->length(text) : parseLength(text), rootPixels_);
    }
    // The size of 1rem in pixels.
    void setRootPixels(double px) { rootPixels_ = px; }

private:
    ValueCache* cache_ = nullptr;
    double rootPixels_ = 16;
    const StyleValues* values_;                  // the resolved values
    const Stylesheet::Declarations* ordered_;    // and the ordered declarations, or null
};

// What one record's mapping works with. Built by the caller for each record
// and handed to mapDeclarations; the helpers are shared with box.cpp.
class MapContext {
public:
    // values is sheet's resolution of its name number nameIndex.
    // wideScratch is a buffer the caller keeps between records, so that the
    // face-name conversion costs no allocation per record. With a cache,
    // whose lifetime the sheet's texts outlast unchanged, the parses of
    // value texts go through it.
    // rootPixels is the size of 1rem.
    MapContext(const Stylesheet& sheet, std::size_t nameIndex, const StyleValues& values, RecordBuilder& out,
               std::u16string& wideScratch, ValueCache* cache = nullptr, double rootPixels = 16);

    RecordBuilder& out;         // appends entries to the record
    RecordView rec;             // the record's fixed part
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
    // The declarations the box operations read (see BoxDeclarations). The
    // ordered list is fetched once per record, only when it is needed.
    BoxDeclarations boxDeclarations();

    // Entry writers in the host's forms: a 20-byte keyword entry, a 24-byte
    // length entry, the 32-byte cell block.
    void appendKeyword(std::uint32_t tag, std::uint32_t code);
    void appendLength(std::uint32_t tag, std::uint32_t code, std::int32_t value);
    void appendCellBlock(const CellBlock& cell);

private:
    const Stylesheet& sheet_;
    std::size_t nameIndex_;                // the number of the record's name
    const StyleValues& values_;            // and its resolution
    ValueCache* cache_;                    // parses of the sheet's value texts
    double rootPixels_;                    // 1rem
    Stylesheet::Declarations ordered_;     // the name's ordered declarations, once loaded
    bool orderedLoaded_ = false;           // ordered_ is filled
    int orderedBoxes_ = -1;                // the box operations need the ordered declarations; -1 not known yet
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
