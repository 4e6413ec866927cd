// The parses the mapping keeps over the records of one import: value texts
// parsed as colours and lengths (ValueCache), and the frames of sets of
// border declarations (BorderKey).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/open_index.h"
#include "model/color.h"
#include "model/tables.h"
#include "model/value.h"

namespace qm {

// What analyseFrame (box.h) reports, and what a ValueCache keeps for a
// border key.
struct FrameResult {
    std::array<std::int32_t, 4> sideWidth{-1, -1, -1, -1};  // twips; -1 for an untouched side
    std::int32_t frameWidth = 0;  // the thinnest drawn side, twips
    std::uint16_t frameFlags = 0; // drawn sides plus single or double line
    bool changed = false;         // some side was touched
};

// The border declarations a frame is analysed from, as a ValueCache knows
// them: each one's property and where its value text lies and how long it
// is, in the order they are read. A key of more declarations than it holds
// stands for none.
class BorderKey {
public:
    struct Item {
        const char* data;
        std::size_t size;
        PropertyId id;
        bool operator==(const Item&) const = default;
    };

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
    std::span<const Item> items() const { return {items_, count_}; }

private:
    // More than the border properties, each read once.
    static constexpr std::size_t MOST = 16;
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
    // give the same frame. The first MOST_FRAMES keys are remembered.
    template <class Analyse>
    FrameResult frame(const BorderKey& key, Analyse analyse) {
        if (!key.usable()) return analyse();
        const std::span<const BorderKey::Item> items = key.items();
        const auto same = [&](std::uint32_t f) {
            const Frame& frame = frames_[f];
            return frame.count == items.size() &&
                   std::equal(items.begin(), items.end(), frameItems_.begin() + frame.first);
        };
        const std::uint32_t hash = key.hash();
        if (frames_.size() >= MOST_FRAMES) {
            const std::uint32_t f = frameIndex_.find(hash, same);
            return f != OpenIndex::NONE ? frames_[f].result : analyse();
        }
        const OpenIndex::Place at = frameIndex_.place(hash, same);
        if (at.entry != OpenIndex::NONE) return frames_[at.entry].result;
        const FrameResult result = analyse();
        // The frame is listed only after its items are stored, so that the
        // index numbers the frames as frames_ does whatever fails.
        const auto first = static_cast<std::uint32_t>(frameItems_.size());
        frameItems_.insert(frameItems_.end(), items.begin(), items.end());
        frames_.push_back(Frame{first, static_cast<std::uint32_t>(items.size()), result});
        frameIndex_.add(at, hash);
        return result;
    }

private:
    static constexpr unsigned SLOT_BITS = 8;
    static constexpr std::size_t SLOTS = std::size_t(1) << SLOT_BITS;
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
        return scatterBits(reinterpret_cast<std::uintptr_t>(p), SLOT_BITS);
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

    static constexpr std::size_t MOST_FRAMES = 512;
    struct Frame {
        std::uint32_t first;  // its key's items in frameItems_
        std::uint32_t count;
        FrameResult result;
    };

    Table<ColorRef> colors_;
    Table<Length> lengths_;
    std::vector<Frame> frames_;                   // the frames remembered
    std::vector<BorderKey::Item> frameItems_;    // their keys' items, back to back
    OpenIndex frameIndex_;                       // the frames by their keys
};

}  // namespace qm
