// The parses the mapping keeps over the records of one import: value texts
// parsed as colours and lengths (ValueCache), and the frames of sets of
// border declarations (BorderKey).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/bytes.h"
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

}  // namespace qm
