// The few file operations that qmcss's input and output need beyond the
// platform layer's file sink: status and identity of a path or an open
// file, exclusive creation, checked reads and writes, a final flush that
// reports its failure, and replacing one file by another. One source file
// per system (os_file_posix.cpp, os_file_win32.cpp); CMake picks it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace qmcss::os {

// An open file: a POSIX descriptor or a Windows HANDLE.
using Handle = std::intptr_t;
constexpr Handle NO_HANDLE = -1;

enum class Kind { missing, regular, directory, symlink, other };

struct Status {
    Kind kind = Kind::missing;
    std::uint64_t device = 0, inode = 0;  // identity; both 0 when unknown
    std::uintmax_t size = 0;              // of a regular file
    unsigned mode = 0;                    // permission bits (POSIX); read-only attribute (Windows)
    std::string error;                    // why the status is unknown, if it is
    bool sameFile(const Status& o) const {
        return kind != Kind::missing && o.kind != Kind::missing && (device | inode) != 0 && device == o.device &&
               inode == o.inode;
    }
};

// The status of a path; a symbolic link is reported as one (not followed).
Status linkStatus(const std::string& path);
// The status of a path, links followed.
Status status(const std::string& path);
// The status of an open file.
Status status(Handle h);
// Where a symbolic link points, as a path usable from the current folder
// (relative targets are resolved against the link's folder); empty on failure.
std::string linkTarget(const std::string& link);

Handle standardInput();
Handle standardOutput();
// The last step of writing standard output: a failure that only closing
// reports is reported (POSIX closes descriptor 1; Windows flushes it).
bool finishStandardOutput(Handle h, std::string* error);

// Opens an existing file for reading; NO_HANDLE and *error on failure.
Handle openRead(const std::string& path, std::string* error);
// Opens an existing file that is not a regular file (a pipe, a device) for
// writing, without creating or cutting it.
Handle openWriteExisting(const std::string& path, std::string* error);
// Creates a new file, failing if anything (a file, a link) has that name,
// open for reading and writing with permissions for the owner only.
Handle createNew(const std::string& path, std::string* error);

// Bytes read into buffer (0 at the end), or -1 and *error.
long long readSome(Handle h, void* buffer, std::size_t size, std::string* error);
// Writes every byte; false and *error otherwise (a full disk included).
bool writeAll(Handle h, const void* data, std::size_t size, std::string* error);
// Sets the permission bits (POSIX) or the read-only attribute (Windows) of
// a file this program created; the owner is kept too where the system lets.
bool copyMode(Handle h, const std::string& path, const Status& from, std::string* error);
// The permission bits a new file gets (0666 less the umask; Windows: 0).
unsigned newFileMode();
// Flushes what the system holds for a regular file to its device.
bool sync(Handle h, std::string* error);
// Closes; a failure (a delayed write error) is reported.
bool close(Handle h, std::string* error);
// Renames temp over target in one step.
bool replace(const std::string& temp, const std::string& target, std::string* error);
void remove(const std::string& path);

// The handle as the filter's file sink takes it.
qm::platform::FileHandle platformHandle(Handle h);

// Characters for a name nobody can guess in advance.
std::string randomName(std::size_t length);

// Whether standard error is a terminal (for colours).
bool standardErrorIsTerminal();

}  // namespace qmcss::os
