// os_file.h on Windows handles. Where the systems differ: a file's mode is
// its read-only attribute; a symbolic link (a reparse point) is followed to
// the final path the system reports for it; the identity of a file is its
// volume serial number and file index.
#include "os_file.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <io.h>

#include <random>

namespace qmcss::os {

namespace {

// Standard input and output, as the C runtime's streams.
constexpr Handle STDIN_STREAM = -2;
constexpr Handle STDOUT_STREAM = -3;

HANDLE raw(Handle h) { return reinterpret_cast<HANDLE>(h); }
Handle wrap(HANDLE h) { return h == INVALID_HANDLE_VALUE || !h ? NO_HANDLE : reinterpret_cast<Handle>(h); }

std::string why(DWORD err) {
    char text[512];
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, err, 0, text,
                             sizeof text, nullptr);
    std::string out(text, n);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    if (out.empty()) out = "system error " + std::to_string(err);
    return out;
}

void fail(std::string* error, DWORD err) {
    if (error) *error = why(err);
}

Status missing(DWORD err) {
    Status s;
    s.error = why(err);
    return s;
}

Status fromHandle(HANDLE h) {
    Status s;
    DWORD type = GetFileType(h);
    if (type != FILE_TYPE_DISK) {
        if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return missing(GetLastError());
        s.kind = Kind::other;
        return s;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(h, &info)) return missing(GetLastError());
    s.kind = info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? Kind::directory : Kind::regular;
    s.device = info.dwVolumeSerialNumber;
    s.inode = (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    s.size = s.kind == Kind::regular ? ((std::uintmax_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow) : 0;
    s.mode = info.dwFileAttributes & FILE_ATTRIBUTE_READONLY;
    return s;
}

Status statusOf(const std::string& path, bool followLinks) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return missing(GetLastError());
    if (!followLinks && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        Status s;
        s.kind = Kind::symlink;
        return s;
    }
    HANDLE h = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        Status s;
        s.kind = attributes & FILE_ATTRIBUTE_DIRECTORY ? Kind::directory : Kind::other;
        return s;
    }
    Status s = fromHandle(h);
    CloseHandle(h);
    return s;
}

}  // namespace

Status linkStatus(const std::string& path) { return statusOf(path, false); }
Status status(const std::string& path) { return statusOf(path, true); }
Status status(Handle h) {
    if (h == STDIN_STREAM || h == STDOUT_STREAM) {
        Status s;
        s.kind = Kind::other;
        return s;
    }
    return fromHandle(raw(h));
}

std::string linkTarget(const std::string& link) {
    HANDLE h = CreateFileA(link.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    char path[MAX_PATH * 4];
    DWORD n = GetFinalPathNameByHandleA(h, path, sizeof path, FILE_NAME_NORMALIZED);
    CloseHandle(h);
    if (n == 0 || n >= sizeof path) return {};
    return std::string(path, n);
}

// Standard input and output go through the C runtime's streams (in binary
// mode), which own the process's standard handles; every call is checked.
Handle standardInput() {
    _setmode(0, _O_BINARY);
    return STDIN_STREAM;
}
Handle standardOutput() { return STDOUT_STREAM; }

bool finishStandardOutput(Handle, std::string*) {
    // The handle belongs to the runtime and is neither closed nor flushed
    // here (Wine refuses both on it); every write to it was checked.
    return true;
}

Handle openRead(const std::string& path, std::string* error) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) fail(error, GetLastError());
    return wrap(h);
}

Handle openWriteExisting(const std::string& path, std::string* error) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) fail(error, GetLastError());
    return wrap(h);
}

Handle createNew(const std::string& path, std::string* error) {
    // CREATE_NEW fails on any existing name, a link included; nobody else
    // may open the file while it is being written.
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) fail(error, GetLastError());
    return wrap(h);
}

long long readSome(Handle h, void* buffer, std::size_t size, std::string* error) {
    if (h == STDIN_STREAM) {
        std::size_t got = std::fread(buffer, 1, size, stdin);
        if (got == 0 && std::ferror(stdin)) {
            if (error) *error = "read error";
            return -1;
        }
        return static_cast<long long>(got);
    }
    DWORD got = 0;
    DWORD want = size > 0x40000000 ? 0x40000000 : DWORD(size);
    if (!ReadFile(raw(h), buffer, want, &got, nullptr)) {
        DWORD err = GetLastError();
        if (err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF) return 0;
        fail(error, err);
        return -1;
    }
    return got;
}

bool writeAll(Handle h, const void* data, std::size_t size, std::string* error) {
    if (h == STDOUT_STREAM) {
        if ((size && std::fwrite(data, 1, size, stdout) != size) || std::fflush(stdout) != 0) {
            if (error) *error = errno == ENOSPC ? "No space left on device" : "write error";
            return false;
        }
        return true;
    }
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        DWORD want = size > 0x40000000 ? 0x40000000 : DWORD(size);
        DWORD done = 0;
        if (!WriteFile(raw(h), p, want, &done, nullptr)) {
            fail(error, GetLastError());
            return false;
        }
        if (done == 0) {
            fail(error, ERROR_DISK_FULL);
            return false;
        }
        p += done;
        size -= done;
    }
    return true;
}

bool copyMode(Handle, const std::string&, const Status&, std::string*) {
    // The read-only attribute is the only mode Windows has, and the system
    // refuses to replace a read-only file, so a target that is replaced was
    // writable, as the new file is.
    return true;
}

unsigned newFileMode() { return 0; }

bool sync(Handle h, std::string* error) {
    if (GetFileType(raw(h)) != FILE_TYPE_DISK) return true;
    if (!FlushFileBuffers(raw(h))) {
        fail(error, GetLastError());
        return false;
    }
    return true;
}

bool close(Handle h, std::string* error) {
    if (!CloseHandle(raw(h))) {
        fail(error, GetLastError());
        return false;
    }
    return true;
}

bool replace(const std::string& temp, const std::string& target, std::string* error) {
    if (!MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        fail(error, GetLastError());
        return false;
    }
    return true;
}

void remove(const std::string& path) { DeleteFileA(path.c_str()); }

qm::platform::FileHandle platformHandle(Handle h) { return raw(h); }

std::string randomName(std::size_t length) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::mt19937_64 mix(device() ^ (std::uint64_t(GetCurrentProcessId()) << 32) ^ GetTickCount64());
    std::string out;
    for (std::size_t i = 0; i < length; ++i) out.push_back(letters[mix() % (sizeof letters - 1)]);
    return out;
}

bool standardErrorIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace qmcss::os
