// qm16_css.dll against a careless host, in real Windows memory: texts that
// run up to an unmapped page, output pointers into read-only and unmapped
// pages, a document in read-only pages, file handles that cannot take the
// text, and a full disk. Each call gives its code, writes nothing it must
// not, and leaves the host's memory as it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/result.h"
#include "hostkit/filter_api.h"
#include "reliability/host_calls.h"
#include "reliability/samples.h"

namespace qm::test {
namespace {

const hostkit::FilterApi& filter() { return hostkit::filterApi(); }

std::size_t pageSize() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
}

// Readable pages followed by one that is not mapped for access: bytes put
// at end() - n end right at the inaccessible page.
class GuardedPages {
public:
    explicit GuardedPages(std::size_t readable) {
        const std::size_t page = pageSize();
        size_ = (readable + page - 1) / page * page;
        base_ = static_cast<std::uint8_t*>(VirtualAlloc(nullptr, size_ + page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        if (base_) VirtualProtect(base_ + size_, page, PAGE_NOACCESS, &old);
        if (base_) std::memset(base_, 0xA5, size_);
    }
    ~GuardedPages() {
        if (base_) VirtualFree(base_, 0, MEM_RELEASE);
    }
    GuardedPages(const GuardedPages&) = delete;
    GuardedPages& operator=(const GuardedPages&) = delete;

    std::uint8_t* begin() const { return base_; }
    std::uint8_t* end() const { return base_ + size_; }  // the first inaccessible byte
    std::size_t size() const { return size_; }
    // Copies bytes so that they end at end().
    const char* placeAtEnd(const std::vector<std::uint8_t>& bytes) const {
        std::memcpy(end() - bytes.size(), bytes.data(), bytes.size());
        return reinterpret_cast<const char*>(end() - bytes.size());
    }
    void protect(DWORD access) const {
        DWORD old = 0;
        VirtualProtect(base_, size_, access, &old);
    }

private:
    std::uint8_t* base_ = nullptr;
    std::size_t size_ = 0;
};

std::vector<std::uint8_t> utf16(const std::string& text, bool bigEndian, bool zeroUnit) {
    Bytes wide = utf16Text(text, bigEndian);  // mark, units, zero unit
    if (!zeroUnit) wide.resize(wide.size() - 2);
    return wide;
}

void* sentinel() { return reinterpret_cast<void*>(std::uintptr_t(0x5A5A5A50)); }

TEST(HostMemory, TextsEndingAtAnUnmappedPage) {
    const std::string css = "p { color: red } q { margin: 1pt }";    // even length
    const std::string odd = "p { color: red } q { margin: 1pt } ";   // odd length
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        ResultCode code;
    };
    auto ansi = [](const std::string& s, bool zero) {
        std::vector<std::uint8_t> b(s.begin(), s.end());
        if (zero) b.push_back(0);
        return b;
    };
    std::vector<std::uint8_t> halfZero = utf16(odd, false, false);
    halfZero.push_back(0);  // the zero unit's first byte is the last readable one
    const Case cases[] = {
        {"ANSI with its zero", ansi(css, true), FLT_OK},
        {"ANSI of odd length with its zero", ansi(odd, true), FLT_OK},
        {"ANSI without a zero", ansi(css, false), FLT_ERR_INPUT},
        {"ANSI of odd length without a zero", ansi(odd, false), FLT_ERR_INPUT},
        {"one ANSI byte without a zero", {'p'}, FLT_ERR_INPUT},
        {"half a byte-order mark", {0xFF}, FLT_ERR_INPUT},
        {"a byte-order mark alone", {0xFF, 0xFE}, FLT_ERR_INPUT},
        {"UTF-16LE with its zero unit", utf16(css, false, true), FLT_OK},
        {"UTF-16BE with its zero unit", utf16(css, true, true), FLT_OK},
        {"UTF-16LE of odd length with its zero unit", utf16(odd, false, true), FLT_OK},
        {"UTF-16BE of odd length with its zero unit", utf16(odd, true, true), FLT_OK},
        {"UTF-16LE without a zero unit", utf16(css, false, false), FLT_ERR_INPUT},
        {"UTF-16BE without a zero unit", utf16(css, true, false), FLT_ERR_INPUT},
        {"UTF-16LE ending in half a zero unit", halfZero, FLT_ERR_INPUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GuardedPages pages(c.bytes.size());
        const char* text = pages.placeAtEnd(c.bytes);
        const std::vector<std::uint8_t> before(pages.begin(), pages.end());
        HGLOBAL styles = sentinel();
        const ResultCode code = filter().importCss(0, 0, text, &styles, 0, 0);
        EXPECT_EQ(code, c.code);
        EXPECT_TRUE(std::memcmp(before.data(), pages.begin(), pages.size()) == 0) << "the text was changed";
        if (code == FLT_OK) {
            ASSERT_NE(styles, sentinel());
            const auto* block = static_cast<const std::uint8_t*>(GlobalLock(styles));
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(block[12], 2);  // two records
            GlobalUnlock(styles);
            GlobalFree(styles);
        } else {
            EXPECT_EQ(styles, sentinel());
        }
    }
}

// Output pointers the filter must not write through: into a read-only
// page, into an inaccessible page, and a small wild value.
TEST(HostMemory, OutputPointersItCannotWrite) {
    GuardedPages pages(pageSize());
    std::memset(pages.begin(), 0x5A, pages.size());
    pages.protect(PAGE_READONLY);
    struct Place {
        const char* name;
        void* at;
    };
    const Place places[] = {{"read-only", pages.begin() + 64},
                            {"inaccessible", pages.end()},
                            {"wild", reinterpret_cast<void*>(std::uintptr_t(0x10))}};
    const Bytes document = sampleDocuments().front().bytes;
    GlobalBlock doc(document);
    const ExportResult reference = hostExport(document, Sink::memory);
    ASSERT_EQ(reference.code, FLT_OK);

    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        auto* handle = static_cast<HGLOBAL*>(p.at);
        auto* count = static_cast<std::uint32_t*>(p.at);
        EXPECT_EQ(filter().importCss(0, 0, "p { color: red }", handle, 0, 0), FLT_ERR_GENERAL);
        EXPECT_EQ(filter().exportCss(doc.get(), platform::memoryOutputHandle(), handle, nullptr, nullptr), FLT_ERR_WRITE);

        // An unusable count or host block does not stop the export, and the
        // count is not written.
        HGLOBAL text = sentinel();
        ASSERT_EQ(filter().exportCss(doc.get(), platform::memoryOutputHandle(), &text, p.at, count), FLT_OK);
        ASSERT_NE(text, sentinel());
        const Bytes bytes = blockBytes(text);
        GlobalFree(text);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end() - 1), reference.text);
    }
    for (std::size_t i = 0; i < pages.size(); ++i) ASSERT_EQ(pages.begin()[i], 0x5A) << "byte " << i << " was written";
}

// A fixed block whose pages the host made read-only: the export only reads
// it, so both sinks give what a writable copy gives.
TEST(HostMemory, DocumentInReadOnlyPages) {
    for (const Sample& s : sampleDocuments()) {
        SCOPED_TRACE(s.name);
        const ExportResult memory = hostExport(s.bytes, Sink::memory);
        const ExportResult file = hostExport(s.bytes, Sink::file);
        // Large enough that the heap gives the block pages of its own.
        const std::size_t size = std::max<std::size_t>(s.bytes.size(), 1 << 20);
        HGLOBAL block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, size);
        ASSERT_NE(block, nullptr);
        std::memcpy(block, s.bytes.data(), s.bytes.size());
        auto* first = reinterpret_cast<std::uint8_t*>((std::uintptr_t(block) + pageSize() - 1) / pageSize() * pageSize());
        const std::size_t protectedBytes = (static_cast<std::uint8_t*>(block) + size - first) / pageSize() * pageSize();
        DWORD old = 0;
        ASSERT_TRUE(VirtualProtect(first, protectedBytes, PAGE_READONLY, &old));
        const ExportResult fromReadOnly = hostExport(block, Sink::memory);
        const ExportResult fileFromReadOnly = hostExport(block, Sink::file);
        VirtualProtect(first, protectedBytes, old, &old);
        GlobalFree(block);
        EXPECT_EQ(fromReadOnly.code, memory.code);
        EXPECT_EQ(fromReadOnly.fault, "");
        EXPECT_TRUE(fromReadOnly.text == memory.text);
        EXPECT_EQ(fileFromReadOnly.code, file.code);
        EXPECT_EQ(fileFromReadOnly.fault, "");
        EXPECT_TRUE(fileFromReadOnly.text == file.text);
    }
}

// File handles that cannot take the text: opened for reading only, already
// closed, and the write end of a pipe (which cannot be cut off at a
// position). Each gives the write error and stores no count.
TEST(HostFiles, HandlesThatCannotTakeTheText) {
    const Bytes document = sampleDocuments().front().bytes;
    GlobalBlock doc(document);
    const std::string path = "hostile_handle_" + std::to_string(GetCurrentProcessId()) + ".css";
    {
        HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        DWORD n = 0;
        WriteFile(f, "host", 4, &n, nullptr);
        CloseHandle(f);
    }
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE readOnly = CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(readOnly, INVALID_HANDLE_VALUE);
    HANDLE closed = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(closed, INVALID_HANDLE_VALUE);
    CloseHandle(closed);
    HANDLE pipeRead = nullptr, pipeWrite = nullptr;
    ASSERT_TRUE(CreatePipe(&pipeRead, &pipeWrite, nullptr, 1 << 16));

    const struct {
        const char* name;
        HANDLE handle;
    } cases[] = {{"read-only file", readOnly}, {"closed handle", closed}, {"pipe", pipeWrite}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint32_t count = 0xCDCDCDCD;
        HGLOBAL text = sentinel();
        EXPECT_EQ(filter().exportCss(doc.get(), c.handle, &text, nullptr, &count), FLT_ERR_WRITE);
        EXPECT_EQ(count, 0xCDCDCDCDu);
        EXPECT_EQ(text, sentinel());
    }
    CloseHandle(readOnly);
    CloseHandle(pipeRead);
    CloseHandle(pipeWrite);

    // The file still holds just what the host wrote.
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    char content[16] = {};
    DWORD n = 0;
    ReadFile(f, content, sizeof content, &n, nullptr);
    CloseHandle(f);
    DeleteFileA(path.c_str());
    EXPECT_EQ(std::string(content, n), "host");
}

// A file on a small file system that fills up during the export: the
// write error, no count, and the text up to the full disk stays in the
// file. QM_FULL_DISK names a folder on such a file system (tests/dll/
// full_disk.sh mounts one where it can).
TEST(HostFiles, FullDisk) {
    const char* folder = std::getenv("QM_FULL_DISK");
    if (!folder || !*folder) GTEST_SKIP() << "no small file system to fill (QM_FULL_DISK not set)";
    ULARGE_INTEGER free{};
    ASSERT_TRUE(GetDiskFreeSpaceExA(folder, &free, nullptr, nullptr));
    DocumentBuilder big;
    // Text well beyond the free space: each style gives about 40 bytes.
    const std::size_t styles = std::min<std::size_t>(0xFFFF, std::size_t(free.QuadPart) / 20 + 1000);
    for (std::size_t i = 0; i < styles; ++i) {
        const std::string name = "style" + std::to_string(i);
        big.add(StyleRecordBuilder::paragraph(std::u16string(name.begin(), name.end())).face("Georgia"));
    }
    GlobalBlock doc(big.bytes());
    const std::string path = std::string(folder) + "\\full_" + std::to_string(GetCurrentProcessId()) + ".css";
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    std::uint32_t count = 0xCDCDCDCD;
    HGLOBAL text = sentinel();
    EXPECT_EQ(filter().exportCss(doc.get(), f, &text, nullptr, &count), FLT_ERR_WRITE);
    EXPECT_EQ(count, 0xCDCDCDCDu);
    EXPECT_EQ(text, sentinel());
    LARGE_INTEGER written{};
    GetFileSizeEx(f, &written);
    EXPECT_GT(written.QuadPart, 0) << "the text before the disk filled up is kept";
    CloseHandle(f);
    DeleteFileA(path.c_str());
}

}  // namespace
}  // namespace qm::test
