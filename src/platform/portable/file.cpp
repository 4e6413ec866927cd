// File output on POSIX descriptors. A file handle is the descriptor plus one,
// so that descriptor 0 is not the null handle; the handle value -1 (memory
// output) and null decode to descriptors that do not exist, and calls on
// them fail.
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/system.h"
#include "platform/portable/stand_in.h"
#include "platform/host_standin.h"

namespace qm::platform {

namespace {

int descriptorOf(FileHandle f) {
    auto v = reinterpret_cast<std::intptr_t>(f);
    if (v <= 0 || v > 0x7FFFFFFF) return -1;
    return static_cast<int>(v - 1);
}

}  // namespace

bool os::fileTruncateHere(FileHandle f) {
    int fd = descriptorOf(f);
    if (fd < 0) return false;
    off_t here = lseek(fd, 0, SEEK_CUR);
    if (here < 0) return false;
    return ftruncate(fd, here) == 0;
}

bool os::fileWrite(FileHandle f, const void* data, std::uint32_t bytes, std::uint32_t* written) {
    if (written) *written = 0;
    int fd = descriptorOf(f);
    if (fd < 0 || (bytes > 0 && !data)) return false;
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::uint32_t done = 0;
    while (done < bytes) {
        ssize_t n = ::write(fd, p + done, bytes - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (written) *written = done;
            return false;
        }
        done += static_cast<std::uint32_t>(n);
    }
    if (written) *written = done;
    return true;
}

FileHandle fileCreate(const char* path) {
    if (!path) return nullptr;
    int fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    return fd < 0 ? nullptr : standin::fromDescriptor(fd);
}

bool fileSeek(FileHandle f, std::uint64_t offset) {
    int fd = descriptorOf(f);
    if (fd < 0 || offset > static_cast<std::uint64_t>(INT64_MAX)) return false;
    return lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

void fileClose(FileHandle f) {
    int fd = descriptorOf(f);
    if (fd >= 0) ::close(fd);
}

namespace standin {

FileHandle fromDescriptor(int fd) {
    if (fd < 0) return nullptr;
    return reinterpret_cast<FileHandle>(static_cast<std::intptr_t>(fd) + 1);
}

}  // namespace standin

}  // namespace qm::platform
