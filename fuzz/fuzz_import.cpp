// Fuzzes QM_Import with the input as ANSI text and behind each byte-order
// mark (UTF-16 little- and big-endian, UTF-8). Every success must hand over
// a valid import output block; every failure a code of its own.
#include "filter/exports.h"
#include "fuzz_common.h"

namespace {

void importOnce(const std::vector<std::uint8_t>& text) {
    qm::platform::MemHandle out = nullptr;
    qm::platform::CursorHandle before = qm::platform::currentCursor();
    std::uint16_t code = QM_Import(0, 0, reinterpret_cast<const char*>(text.data()), &out, 0, 0);
    if (qm::platform::currentCursor() != before) fuzz::die("cursor not restored");
    if (code == 0) {
        if (!out) fuzz::die("success without a block");
        fuzz::checkImportBlock(fuzz::takeBlock(out));
    } else {
        if (out) fuzz::die("a failed import stored a block");
        if (code != 1 && code != 9) fuzz::die("unexpected import code", std::to_string(code));
    }
    fuzz::checkNothingLeft();
}

std::vector<std::uint8_t> framed(const std::uint8_t* mark, std::size_t markSize, const std::uint8_t* data,
                                 std::size_t size, std::size_t zeros) {
    std::vector<std::uint8_t> text(mark, mark + markSize);
    text.insert(text.end(), data, data + size);
    text.insert(text.end(), zeros, 0);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t le[] = {0xFF, 0xFE}, be[] = {0xFE, 0xFF}, utf8[] = {0xEF, 0xBB, 0xBF};
    importOnce(framed(nullptr, 0, data, size, 1));
    importOnce(framed(le, 2, data, size & ~std::size_t(1), 2));
    importOnce(framed(be, 2, data, size & ~std::size_t(1), 2));
    importOnce(framed(utf8, 3, data, size, 1));
    return 0;
}
