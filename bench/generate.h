// Deterministic inputs for the benchmarks: style sheets that look like a
// framework's CSS, sheets of many distinct selectors, one very large rule,
// and host documents with many styles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// About `bytes` of framework-like CSS: selector lists, pseudo-classes,
// shorthands, colours in every form, media blocks, comments.
std::string frameworkSheet(std::size_t bytes);

// `count` rules, each with its own selector and a handful of declarations.
std::string distinctSelectors(std::size_t count);

// `count` rules whose records all differ: a class selector each, a colour
// of its own and a margin of two lengths (.c<i> { color: #<hex>; margin:
// <a>px <b>px }), so that no record can be copied from another.
std::string distinctRecords(std::size_t count);

// One rule whose block holds `declarations` declarations.
std::string largeRule(std::size_t declarations);

// A host document block with `count` styles: paragraph and character
// styles, based-on chains, frames, lists.
std::vector<std::uint8_t> document(std::size_t count);

}  // namespace bench
