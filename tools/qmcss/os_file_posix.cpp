// os_file.h on POSIX descriptors.
#include "os_file.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/portable/stand_in.h"

namespace qmcss::os {

namespace {

// The text is copied at once, because a later strerror call may overwrite the buffer it returns.
std::string why(int err) { return std::strerror(err); }

void fail(std::string* error, int err) {
    if (error) *error = why(err);
}

// Shared by the three status calls. Kind::symlink can come only from lstat, as stat and fstat
// never report a link.
Status fromStat(const struct stat& st) {
    Status s;
    s.kind = S_ISREG(st.st_mode)   ? Kind::regular
             : S_ISDIR(st.st_mode) ? Kind::directory
             : S_ISLNK(st.st_mode) ? Kind::symlink
                                   : Kind::other;
    s.device = std::uint64_t(st.st_dev);
    s.inode = std::uint64_t(st.st_ino);
    s.size = S_ISREG(st.st_mode) ? std::uintmax_t(st.st_size) : 0;
    // Keeps the set-id and sticky bits with the permissions and drops the file type: 0100644
    // becomes 0644.
    s.mode = unsigned(st.st_mode & 07777);
    return s;
}

// Every failure gives Kind::missing, a refused folder as much as an absent name; only the error
// text tells them apart.
Status missing(int err) {
    Status s;
    s.error = why(err);
    return s;
}

}  // namespace

Status linkStatus(const std::string& path) {
    struct stat st;
    // For a dangling link this succeeds with Kind::symlink, while the stat call below fails with
    // Kind::missing.
    if (::lstat(path.c_str(), &st) != 0) return missing(errno);
    return fromStat(st);
}

Status status(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return missing(errno);
    return fromStat(st);
}

Status status(Handle h) {
    struct stat st;
    if (::fstat(int(h), &st) != 0) return missing(errno);
    return fromStat(st);
}

std::string linkTarget(const std::string& link) {
    std::string buffer(PATH_MAX, '\0');
    ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size());
    // readlink adds no terminator and cuts a long target silently, so a completely filled buffer
    // is treated as a failure.
    if (n <= 0 || std::size_t(n) >= buffer.size()) return {};
    buffer.resize(std::size_t(n));
    if (buffer[0] == '/') return buffer;
    std::size_t slash = link.rfind('/');
    // "dir/link" pointing to "../x" gives "dir/../x". Only one link is resolved; the result may be
    // a link itself.
    return slash == std::string::npos ? buffer : link.substr(0, slash + 1) + buffer;
}

Handle standardInput() { return 0; }
Handle standardOutput() { return 1; }

bool finishStandardOutput(Handle h, std::string* error) { return close(h, error); }

Handle openRead(const std::string& path, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) fail(error, errno);
    return fd < 0 ? NO_HANDLE : fd;
}

Handle openWriteExisting(const std::string& path, std::string* error) {
    // Opening a named pipe this way waits until some process has it open for reading.
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) fail(error, errno);
    return fd < 0 ? NO_HANDLE : fd;
}

Handle createNew(const std::string& path, std::string* error) {
    // O_EXCL fails on any existing name, a dangling symbolic link included.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) fail(error, errno);
    return fd < 0 ? NO_HANDLE : fd;
}

long long readSome(Handle h, void* buffer, std::size_t size, std::string* error) {
    for (;;) {
        ssize_t n = ::read(int(h), buffer, size);
        // A count below size is not the end of the input, as pipes and terminals return what they
        // have; only 0 is.
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        fail(error, errno);
        return -1;
    }
}

bool writeAll(Handle h, const void* data, std::size_t size, std::string* error) {
    const auto* p = static_cast<const char*>(data);
    // write may take fewer bytes than offered, so the loop goes on from where it stopped. A size
    // of 0 succeeds without a call.
    while (size > 0) {
        ssize_t n = ::write(int(h), p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of 0 sets no errno, so it is reported as a full disk; retrying could loop
            // forever.
            fail(error, n < 0 ? errno : ENOSPC);
            return false;
        }
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

bool copyMode(Handle h, const std::string& path, const Status& from, std::string* error) {
    struct stat st;
    // The owner comes from the file now at path, the mode from the status passed in. With nothing
    // at path the owner step is skipped.
    if (::stat(path.c_str(), &st) == 0) {
        // Keeping the owner needs the right to give files away; without it
        // the new file is the caller's, as any file the caller writes.
        [[maybe_unused]] int ignored = ::fchown(int(h), st.st_uid, st.st_gid);
    }
    // Must follow fchown, which can clear the set-id bits. Unlike the mode given to open, this one
    // is not reduced by the umask.
    if (::fchmod(int(h), mode_t(from.mode)) != 0) {
        fail(error, errno);
        return false;
    }
    return true;
}

unsigned newFileMode() {
    // The umask can be read only by setting it, so it is zeroed and put back at once. It belongs
    // to the whole process: no other thread should create files meanwhile.
    mode_t mask = ::umask(0);
    ::umask(mask);
    // A umask of 022 gives 0644.
    return 0666u & ~unsigned(mask);
}

bool sync(Handle h, std::string* error) {
    // EINVAL and EROFS mean the descriptor does not support syncing, as with a pipe, and count as
    // success.
    if (::fsync(int(h)) != 0 && errno != EINVAL && errno != EROFS) {
        fail(error, errno);
        return false;
    }
    return true;
}

bool close(Handle h, std::string* error) {
    // An interrupted close is not retried: the descriptor may already be released and its number
    // reused by another open.
    if (::close(int(h)) != 0 && errno != EINTR) {
        fail(error, errno);
        return false;
    }
    return true;
}

bool replace(const std::string& temp, const std::string& target, std::string* error) {
    // rename works only within one file system, so temp has to be on the same one as target.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        fail(error, errno);
        return false;
    }
    return true;
}

void remove(const std::string& path) { ::unlink(path.c_str()); }

qm::platform::FileHandle platformHandle(Handle h) { return qm::platform::standin::fromDescriptor(int(h)); }

std::string randomName(std::size_t length) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    std::string out;
    // sizeof counts the terminating zero; less 1 it is 62, giving indexes 0 to 61.
    for (std::size_t i = 0; i < length; ++i) out.push_back(letters[device() % (sizeof letters - 1)]);
    return out;
}

bool standardErrorIsTerminal() { return isatty(2) == 1; }

}  // namespace qmcss::os
