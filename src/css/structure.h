// The structure of a text, found in one pass: where the bytes stand that
// end or break up a chunk of the scanner. A point is
//   - a "{", "}", ";" or "@" (what ends a prelude or a block), or
//   - the start of a comment ("/" followed by "*") or of an HTML comment
//     delimiter ("<!--", or "-->", with five characters or more left from
//     its start: the scanner looks for delimiters only then).
// Bytes are classified sixteen at a time in a vector register where the
// compiler offers one, eight at a time in a machine word otherwise; only a
// step that holds a candidate byte ("{", "}", ";", "@", "/", "<", ">") looks
// at its bytes one by one. The scanner walks the points from chunk to chunk
// instead of searching the text for each chunk again.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace qm {

// Appends to out, in order, the points that start in [first, last) of
// text (whose byte at text.size() must be readable: the terminating zero).
// A "-->" is found by its ">", which may stand behind last.
void findStructure(std::string_view text, std::size_t first, std::size_t last, std::vector<std::size_t>& out);
// The same with machine words only: what findStructure does where the
// compiler offers no vector registers.
void findStructureInWords(std::string_view text, std::size_t first, std::size_t last, std::vector<std::size_t>& out);

// Whether a comment or a delimiter starts at position i of text (a point
// that ends nothing).
inline bool commentOrDelimiterAt(std::string_view text, std::size_t i) {
    const std::size_t left = text.size() - i;
    switch (text[i]) {
    case '/': return left >= 2 && text[i + 1] == '*';
    case '<': return left >= 5 && text[i + 1] == '!' && text[i + 2] == '-' && text[i + 3] == '-';
    case '-': return left >= 5 && text[i + 1] == '-' && text[i + 2] == '>';
    default: return false;
    }
}

// The points of one text, classified a window at a time as the scanner's
// cursor reaches them, so that what is kept stays small whatever the text.
// The scanner only moves forward, and so do the questions.
class Structure {
public:
    void reset(std::string_view text) {
        text_ = text;
        points_.clear();
        next_ = 0;
        classified_ = 0;
    }
    // The first point at or after from, or the end of the text. from never
    // decreases from one call to the next.
    std::size_t pointFrom(std::size_t from) {
        for (;;) {
            while (next_ < points_.size() && points_[next_] < from) ++next_;
            if (next_ < points_.size()) return points_[next_];
            if (classified_ >= text_.size()) return text_.size();
            classifyWindow(from);
        }
    }

private:
    static constexpr std::size_t kWindow = 8192;  // bytes classified at a time
    void classifyWindow(std::size_t from);

    std::string_view text_;
    std::vector<std::size_t> points_;  // of the window last classified
    std::size_t next_ = 0;             // the first of points_ not passed yet
    std::size_t classified_ = 0;       // the text in front of this is classified
};

}  // namespace qm
