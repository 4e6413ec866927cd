// qmcss's input and output files (output.h).
#include "output.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <new>

#include "errors.h"

namespace qmcss {

namespace {

// Each read is offered at least READ_CHUNK bytes of room.
constexpr std::size_t READ_CHUNK = 1 << 16;
constexpr std::size_t WRITE_BUFFER = 1 << 16;
// 40 links are followed and a 41st is refused, so a cycle of links ends in an error.
constexpr int MAX_LINK_HOPS = 40;
constexpr int TEMP_NAME_TRIES = 100;

// Where the bytes read so far end as text the filter reads: the first zero
// byte, or for text behind a UTF-16 mark the first zero unit; npos if none.
std::size_t textEnd(const std::vector<std::uint8_t>& bytes, std::size_t from) {
    // With fewer than two bytes no mark can be recognised, and testing for one would read past the
    // end.
    if (bytes.size() < 2) return bytes.size() == 1 && bytes[0] == 0 ? 0 : std::string::npos;
    bool wide = (bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF);
    if (wide) {
        // Rounding down to an even offset of at least 2 keeps the scan on unit boundaries behind
        // the mark: from = 65535 starts at 65534. An odd last byte is left for the next call.
        for (std::size_t i = std::max<std::size_t>(2, from & ~std::size_t(1)); i + 1 < bytes.size(); i += 2)
            if (bytes[i] == 0 && bytes[i + 1] == 0) return i;
        return std::string::npos;
    }
    auto zero = std::find(bytes.begin() + std::ptrdiff_t(from), bytes.end(), 0);
    return zero == bytes.end() ? std::string::npos : std::size_t(zero - bytes.begin());
}

std::string tooLarge(const std::string& name, const std::string& size, const InputOptions& o) {
    return name + ": " + size + " bytes, more than the " + std::to_string(o.limit) + " bytes " + o.limitReason;
}

}  // namespace

std::string displayName(const std::string& path) { return path == "-" ? "standard input" : path; }

std::vector<std::uint8_t> readInput(const std::string& path, const InputOptions& options) {
    const std::string name = displayName(path);
    std::string error;
    os::Handle h = path == "-" ? os::standardInput() : os::openRead(path, &error);
    if (h == os::NO_HANDLE) {
        // Asked only after the open failed, so that a directory gets its own message. For standard
        // input error stays empty and the message says "not available".
        os::Status s = os::status(path);
        if (s.kind == os::Kind::directory) throw ToolError(name + ": cannot read: it is a directory");
        throw ToolError(name + ": cannot open the file for reading: " + (error.empty() ? "not available" : error));
    }
    // Closes the file on every way out, exceptions included. Standard input was not opened here,
    // so it stays open.
    struct Closer {
        os::Handle h;
        bool own;
        ~Closer() { if (own) os::close(h, nullptr); }
    } closer{h, path != "-"};

    os::Status s = os::status(h);
    if (s.kind == os::Kind::directory) throw ToolError(name + ": cannot read: it is a directory");
    if (s.kind == os::Kind::missing) throw ToolError(name + ": cannot read: " + s.error);
    // With stopAtTextEnd the size alone proves nothing, since the text may end long before the
    // file does.
    if (s.kind == os::Kind::regular && s.size > options.limit && !options.stopAtTextEnd)
        throw ToolError(tooLarge(name, std::to_string(s.size), options));

    std::vector<std::uint8_t> bytes;
    try {
        // The size a regular file gives is room enough (with a few bytes for
        // the terminator the import adds); a stream grows the buffer.
        if (s.kind == os::Kind::regular)
            bytes.reserve(std::size_t(std::min<std::uintmax_t>(s.size, options.limit)) + 4);
        std::size_t scanned = 0;
        for (;;) {
            // A stream starts with an empty buffer, so its first read is offered 65536 bytes.
            std::size_t room = std::max<std::size_t>(READ_CHUNK, bytes.capacity() - bytes.size());
            std::size_t at = bytes.size();
            bytes.resize(at + room);
            long long n = os::readSome(h, bytes.data() + at, room, &error);
            if (n < 0) {
                if (os::status(h).kind == os::Kind::directory) throw ToolError(name + ": cannot read: it is a directory");
                throw ToolError(name + ": cannot read the file: " + error);
            }
            // Drops the part of the room that the read did not fill.
            bytes.resize(at + std::size_t(n));
            if (options.stopAtTextEnd) {
                // Looked for before the limit is checked, so bytes behind the zero do not count
                // against it.
                std::size_t end = textEnd(bytes, scanned);
                if (end != std::string::npos) {
                    bytes.resize(end);
                    break;
                }
                // One byte is scanned again because a UTF-16 unit can be split between reads:
                // after 5 bytes the unit at 4 is half there, and the next scan starts at 4.
                scanned = bytes.size() > 0 ? bytes.size() - 1 : 0;
            }
            // Catches streams, and files that turn out longer than their status said.
            if (bytes.size() > options.limit)
                throw ToolError(tooLarge(name, "more than " + std::to_string(options.limit), options));
            if (n == 0) break;
        }
    } catch (const std::bad_alloc&) {
        // A resize that fails leaves the vector as it was, so its size is still the count of bytes
        // read.
        throw ToolError(name + ": out of memory after reading " + std::to_string(bytes.size()) + " bytes");
    }
    bytes.shrink_to_fit();
    return bytes;
}

// Chooses one of three ways to write: standard output, straight into a pipe or device, or into a
// temporary file beside the target. Refusals go through fail, which cleans up itself because the
// destructor does not run when a constructor throws.
Output::Output(const std::string& path, const std::vector<std::string>& inputs)
    : name_(path == "-" ? "standard output" : path) {
    buffer_.reserve(WRITE_BUFFER);
    if (path == "-") {
        standardOutput_ = true;
        handle_ = os::standardOutput();
        if (handle_ == os::NO_HANDLE) fail("standard output is closed");
        os::Status s = os::status(handle_);
        if (s.kind == os::Kind::missing) fail("cannot write: " + s.error);
        // Standard output may be redirected onto an input. Only regular files are compared, so a
        // terminal serving as both is accepted.
        for (const std::string& in : inputs)
            if (in != "-" && s.kind == os::Kind::regular && s.sameFile(os::status(in)))
                fail("is the input file " + in + "; write the output elsewhere");
        return;
    }

    // A symbolic link is followed to the file it names.
    target_ = path;
    for (int hops = 0;; ++hops) {
        os::Status link = os::linkStatus(target_);
        if (link.kind != os::Kind::symlink) break;
        std::string next = os::linkTarget(target_);
        if (next.empty() || hops == MAX_LINK_HOPS) fail("cannot follow the symbolic link " + target_);
        target_ = next;
    }
    os::Status s = os::status(target_);
    for (const std::string& in : inputs) {
        os::Status is = in == "-" ? os::status(os::standardInput()) : os::status(in);
        if (s.sameFile(is)) fail("is the input file " + displayName(in) + "; write the output elsewhere");
    }
    if (s.kind == os::Kind::directory) fail("cannot write: it is a directory");
    std::string error;
    // temp_ stays empty here, which is how commit and fileSinkHandle know that there is nothing to
    // rename.
    if (s.kind == os::Kind::other) {
        handle_ = os::openWriteExisting(target_, &error);
        if (handle_ == os::NO_HANDLE) fail("cannot open for writing: " + error);
        return;
    }

    // The same folder keeps the later rename within one file system. For a bare file name the
    // parent is empty and the current folder is used.
    std::filesystem::path folder = std::filesystem::path(target_).parent_path();
    for (int i = 0; i < TEMP_NAME_TRIES && handle_ == os::NO_HANDLE; ++i) {
        std::filesystem::path temp = folder / (".qmcss-" + os::randomName(12) + ".tmp");
        handle_ = os::createNew(temp.string(), &error);
        // Set only once the file has been created, so discard cannot remove a file that belongs to
        // someone else. Another name is tried only if something already has this one.
        if (handle_ != os::NO_HANDLE) temp_ = temp.string();
        else if (os::linkStatus(temp.string()).kind == os::Kind::missing) break;  // not a name clash
    }
    if (handle_ == os::NO_HANDLE)
        fail("cannot create a file in " + (folder.empty() ? std::string(".") : folder.string()) + ": " + error);
    os::Status mode;
    mode.mode = s.kind == os::Kind::regular ? s.mode : os::newFileMode();
    if (!os::copyMode(handle_, target_, mode, &error)) fail("cannot set the file's mode: " + error);
}

Output::~Output() {
    if (!committed_) discard();
}

// Can be called twice: the handle and temp_ are reset, so the second call does nothing.
void Output::discard() {
    if (handle_ != os::NO_HANDLE && !standardOutput_) os::close(handle_, nullptr);
    handle_ = os::NO_HANDLE;
    if (!temp_.empty()) os::remove(temp_);
    temp_.clear();
}

// Setting committed_ makes a later write throw and keeps the destructor from discarding again.
void Output::fail(const std::string& what) {
    discard();
    committed_ = true;
    throw ToolError(name_ + ": " + what);
}

void Output::flush() {
    std::string error;
    if (!buffer_.empty() && !os::writeAll(handle_, buffer_.data(), buffer_.size(), &error)) fail("cannot write: " + error);
    buffer_.clear();
}

void Output::write(const void* data, std::size_t size) {
    if (committed_) throw ToolError(name_ + ": written after it was closed");
    // Flushing first keeps the bytes in order when a large block below bypasses the buffer. With
    // 65000 bytes held, 1000 more would make 66000, over 65536.
    if (buffer_.size() + size > WRITE_BUFFER) flush();
    if (size >= WRITE_BUFFER) {
        std::string error;
        if (!os::writeAll(handle_, data, size, &error)) fail("cannot write: " + error);
        return;
    }
    const char* p = static_cast<const char*>(data);
    buffer_.insert(buffer_.end(), p, p + size);
}

qm::platform::FileHandle Output::fileSinkHandle() {
    // What was buffered has to reach the file before the sink writes its first byte.
    flush();
    return temp_.empty() ? nullptr : os::platformHandle(handle_);
}

void Output::commit() {
    flush();
    std::string error;
    // The data is forced out before the rename, so the target's name is not given to a file whose
    // contents are still pending.
    if (!temp_.empty() && !os::sync(handle_, &error)) fail("cannot write: " + error);
    os::Handle h = handle_;
    // Cleared before the close, so that fail does not close the same handle a second time.
    handle_ = os::NO_HANDLE;
    if (!(standardOutput_ ? os::finishStandardOutput(h, &error) : os::close(h, &error))) fail("cannot write: " + error);
    // temp_ is still set if this fails, so discard removes the temporary file.
    if (!temp_.empty() && !os::replace(temp_, target_, &error)) fail("cannot replace the file: " + error);
    temp_.clear();
    committed_ = true;
}

}  // namespace qmcss
