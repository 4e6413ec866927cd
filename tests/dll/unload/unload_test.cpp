// A host that loads qm16_css.dll for each conversion and unloads it after:
// 5,000 cycles of LoadLibrary, an import, a successful and a failing export,
// FreeLibrary. After each cycle the process holds what it held after the
// first few: the same next TLS slot, the same next handle and GDI object
// values, and its
// committed memory within a small fixed margin, so that nothing the DLL or
// its runtime takes outlives the module. Its own program: the DLL must not
// be loaded by anything else in the process.
#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>

#include "dll/probes.h"
#include "hostkit/doc_builder.h"

namespace qm::test {
using namespace hostkit;
namespace {

using ImportFn = std::uint16_t(__stdcall*)(std::uint32_t, std::uint32_t, const char*, HGLOBAL*, std::uint32_t,
                                           std::uint32_t);
using ExportFn = std::uint16_t(__stdcall*)(HGLOBAL, HANDLE, HGLOBAL*, const void*, std::uint32_t*);

constexpr int CYCLES = 5000;
constexpr int WARM_UP = 3;
// Heaps commit in whole pages and keep freed blocks; a leak of even 20
// bytes a cycle passes this margin well before the last cycle.
constexpr std::size_t MEMORY_MARGIN = 64 * 1024;

// One load, use and unload; the codes of the three calls, or a message.
std::string cycle(HGLOBAL document) {
    HMODULE module = LoadLibraryA("qm16_css.dll");
    if (!module) return "LoadLibrary failed, error " + std::to_string(GetLastError());
    auto importCss = reinterpret_cast<ImportFn>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(5))));
    auto exportCss = reinterpret_cast<ExportFn>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(6))));
    std::string failure;
    HGLOBAL styles = nullptr, text = nullptr;
    std::uint32_t written = 0;
    if (!importCss || !exportCss) {
        failure = "ordinals 5 and 6 missing";
    } else if (const auto code = importCss(0, 0, "p { color: red; margin: 1pt 2pt } h1 { font: bold 12pt Arial }",
                                           &styles, 0, 0)) {
        failure = "import gave " + std::to_string(code);
    } else if (const auto code2 = exportCss(document, INVALID_HANDLE_VALUE, &text, nullptr, &written)) {
        failure = "export gave " + std::to_string(code2);
    } else if (const auto code3 = exportCss(nullptr, INVALID_HANDLE_VALUE, &text, nullptr, &written); code3 != 1) {
        failure = "export of no document gave " + std::to_string(code3);
    }
    if (styles) GlobalFree(styles);
    if (text) GlobalFree(text);
    if (!FreeLibrary(module)) return "FreeLibrary failed";
    if (GetModuleHandleA("qm16_css.dll")) return "still loaded after FreeLibrary";
    return failure;
}

TEST(Unload, LoadUseAndUnloadFiveThousandTimes) {
    ASSERT_EQ(GetModuleHandleA("qm16_css.dll"), nullptr) << "the DLL is loaded already";
    DocumentBuilder builder;
    builder.add(StyleRecordBuilder::paragraph(u"Body Text").face("Georgia"));
    builder.add(StyleRecordBuilder::character(u"Emphasis"));
    GlobalBlock document(builder.bytes());
    ASSERT_NE(document.get(), nullptr);

    const int slotsAtStart = freeTlsSlots();
    for (int i = 0; i < WARM_UP; ++i) ASSERT_EQ(cycle(document.get()), "");
    const Resources start = resources();
    const int slotsAfterWarmUp = freeTlsSlots();
    Resources end = start;
    int cycles = WARM_UP;
    for (; cycles < CYCLES; ++cycles) {
        const std::string failure = cycle(document.get());
        ASSERT_EQ(failure, "") << "cycle " << cycles;
        end = resources();
        if (end.nextSlot != start.nextSlot || end.nextHandle != start.nextHandle ||
            end.nextGdiObject != start.nextGdiObject ||
            end.committed > start.committed + MEMORY_MARGIN)
            break;
    }
    const int slotsAtEnd = freeTlsSlots();
    std::cout << "after " << WARM_UP << " cycles: " << start << ", " << slotsAfterWarmUp << " free TLS slots ("
              << slotsAtStart << " before the first)\n"
              << "after " << cycles << " cycles: " << end << ", " << slotsAtEnd << " free TLS slots\n";
    EXPECT_EQ(cycles, CYCLES) << "resources grew";
    EXPECT_EQ(end.nextSlot, start.nextSlot);
    EXPECT_EQ(slotsAtEnd, slotsAfterWarmUp);
    EXPECT_EQ(end.nextHandle, start.nextHandle);
    EXPECT_EQ(end.nextGdiObject, start.nextGdiObject);
    EXPECT_LE(end.committed, start.committed + MEMORY_MARGIN);
}

}  // namespace
}  // namespace qm::test
