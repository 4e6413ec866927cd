// qm16_css.dll as the host sees it: loaded by name, its three functions
// found by ordinal and by name, its imports limited to system libraries, and
// each function called once through its own __stdcall signature.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using ImportFn = std::uint16_t(__stdcall*)(std::uint32_t, std::uint32_t, const char*, HGLOBAL*, std::uint32_t,
                                           std::uint32_t);
using ExportFn = std::uint16_t(__stdcall*)(HGLOBAL, HANDLE, HGLOBAL*, const void*, std::uint32_t*);
using InfoFn = void(__stdcall*)(void*);

// Tests the built DLL from outside, through the Windows loader. The fixture loads it once for the
// suite, byOrdinal turns an ordinal into a typed pointer, and the tests either read the headers of
// the loaded image or make calls with raw buffers and global handles. Records are checked as
// little-endian fields at fixed offsets, which u32 and u16 put together byte by byte. SetUp stops
// a test when loading failed, so the test bodies use module_ unchecked.
std::uint32_t u32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24; }
std::uint16_t u16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

class Dll : public testing::Test {
protected:
    static void SetUpTestSuite() { module_ = LoadLibraryA("qm16_css.dll"); }
    static void TearDownTestSuite() {
        if (module_) FreeLibrary(module_);
        module_ = nullptr;
    }
    void SetUp() override { ASSERT_NE(module_, nullptr) << "LoadLibraryA failed, error " << GetLastError(); }

    // Nothing checks Fn against the export. Under __stdcall the callee pops its arguments, so a
    // wrong signature would unbalance the stack.
    template <class Fn>
    static Fn byOrdinal(int ordinal) {
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module_, MAKEINTRESOURCEA(ordinal))));
    }
    static ImportFn importCss() { return byOrdinal<ImportFn>(5); }
    static ExportFn exportCss() { return byOrdinal<ExportFn>(6); }
    static InfoFn filterInfo() { return byOrdinal<InfoFn>(7); }

    static HMODULE module_;
};

HMODULE Dll::module_ = nullptr;

TEST_F(Dll, ExportsEachFunctionByOrdinalAndPlainName) {
    const struct {
        int ordinal;
        const char* name;
        // The suffix is the size of the arguments in bytes: six of 4 bytes make @24 for the
        // import, five make @20 for the export.
        const char* decorated;
    } exports[] = {{5, "QM_Import", "QM_Import@24"}, {6, "QM_Export", "QM_Export@20"}, {7, "GetFilterInfo", "GetFilterInfo@4"}};
    for (const auto& e : exports) {
        FARPROC address = GetProcAddress(module_, MAKEINTRESOURCEA(e.ordinal));
        EXPECT_NE(address, nullptr) << e.name;
        EXPECT_EQ(GetProcAddress(module_, e.name), address) << e.name;
        EXPECT_EQ(GetProcAddress(module_, e.decorated), nullptr) << e.decorated;
    }
}

TEST_F(Dll, IsA32BitDllThatImportsOnlySystemLibraries) {
    // A module handle is the address where the image is mapped, so relative addresses from the
    // headers can be added to it directly.
    const auto* base = reinterpret_cast<const std::uint8_t*>(module_);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    ASSERT_EQ(nt->Signature, IMAGE_NT_SIGNATURE);
    EXPECT_EQ(nt->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_NE(nt->FileHeader.Characteristics & IMAGE_FILE_DLL, 0);

    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    ASSERT_NE(dir.VirtualAddress, 0u);
    const std::vector<std::string> allowed = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll"};
    std::vector<std::string> imported;
    // The descriptor array carries no count; an entry whose Name is 0 ends it.
    for (const auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
        std::string name = reinterpret_cast<const char*>(base + d->Name);
        // DLL names ignore case, so they are folded before the lookup. Taking unsigned char keeps
        // tolower defined for bytes above 127.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
        imported.push_back(name);
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), name), allowed.end()) << "imports " << name;
    }
    EXPECT_NE(std::find(imported.begin(), imported.end(), "kernel32.dll"), imported.end());
}

TEST_F(Dll, GetFilterInfoFillsTheRecord) {
    std::uint8_t info[64];
    std::memset(info, 0xCC, sizeof info);
    // The first field holds the buffer size, 64, on entry and must read 56 on return. The 0xCC
    // fill then shows at byte 56 that nothing was written just past the record.
    info[0] = 64, info[1] = info[2] = info[3] = 0;
    filterInfo()(info);
    EXPECT_EQ(u32(info + 0), 56u);
    EXPECT_EQ(u32(info + 4), 900u);
    EXPECT_EQ(u32(info + 8), 1600u);
    EXPECT_EQ(u32(info + 12), 1u);
    EXPECT_EQ(u16(info + 22), 47u);
    EXPECT_EQ(info[56], 0xCC);
}

TEST_F(Dll, ImportsASmallStyleSheet) {
    HCURSOR cursor = GetCursor();
    HGLOBAL styles = nullptr;
    ASSERT_EQ(importCss()(0, 0, "p { font-weight: bold }", &styles, 0, 0), 0);
    EXPECT_EQ(GetCursor(), cursor);
    ASSERT_NE(styles, nullptr);
    const auto* block = static_cast<const std::uint8_t*>(GlobalLock(styles));
    ASSERT_NE(block, nullptr);
    const std::uint8_t* record = block + 16;
    EXPECT_EQ(u32(block + 0), GlobalSize(styles));
    EXPECT_EQ(u32(block + 4), 16u);  // where the first record starts
    EXPECT_EQ(u32(block + 8), 100u);
    EXPECT_EQ(u32(block + 12), 1u);  // one record...
    // With a single record, the block is its 16-byte header plus the length the record gives for
    // itself.
    EXPECT_EQ(u32(block + 0), 16u + u32(record + 0));
    EXPECT_EQ(u16(record + 4), 1u);      // ...a paragraph style...
    // 4 matches two 16-bit units, the letter at 274 and the zero at 276.
    EXPECT_EQ(u16(record + 246), 4u);    // ...named "p"
    EXPECT_EQ(u16(record + 274), u'p');
    EXPECT_EQ(u16(record + 276), 0u);
    GlobalUnlock(styles);
    GlobalFree(styles);
}

TEST_F(Dll, RefusesEmptyInputAndAMissingDocument) {
    // A made-up handle that is only compared, never used. Finding it unchanged shows that a
    // refused call does not write its output.
    HGLOBAL untouched = reinterpret_cast<HGLOBAL>(std::uintptr_t(0x1234));
    HGLOBAL styles = untouched;
    EXPECT_EQ(importCss()(0, 0, "", &styles, 0, 0), 1);
    EXPECT_EQ(styles, untouched);
    // The style sheet is good here, so the code 9 comes from the missing place for the result.
    EXPECT_EQ(importCss()(0, 0, "p { color: red }", nullptr, 0, 0), 9);

    std::uint32_t written = 77;
    HGLOBAL text = untouched;
    EXPECT_EQ(exportCss()(nullptr, INVALID_HANDLE_VALUE, &text, nullptr, &written), 1);
    EXPECT_EQ(text, untouched);
    EXPECT_EQ(written, 77u);
}

}  // namespace
