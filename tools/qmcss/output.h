// Reading qmcss's inputs and writing its outputs the way a careful Unix
// tool does.
//
// Input: "-" is standard input. A missing, unreadable or wrong kind of file
// is refused in words, and an input larger than the limit the caller gives
// (what the filter takes) is refused with its size before it is read whole;
// a stream without a size (a pipe, a device) is read up to that limit.
//
// Output: "-" is standard output. A regular file (or none yet) is written
// into a new file with a name nobody can guess, created exclusively in the
// same folder, and renamed over the target only when every byte, the flush
// and the close succeeded, keeping the old file's mode; a failure removes
// it and leaves the target as it was. A symbolic link is followed to the
// file it names, which is then written so, and the link stays. Anything
// else (a pipe, a device) is written straight into. Writing onto one of
// the inputs is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "os_file.h"
#include "platform/platform.h"

namespace qmcss {

// An input's name as messages show it ("standard input" for "-").
std::string displayName(const std::string& path);

struct InputOptions {
    std::uintmax_t limit;       // bytes the filter takes at most
    const char* limitReason;    // why, for the message
    // Stop at the first zero unit: the filter reads CSS text up to its zero
    // (a zero byte, or for text with a UTF-16 mark a zero unit), so nothing
    // after it is passed.
    bool stopAtTextEnd = false;
};

std::vector<std::uint8_t> readInput(const std::string& path, const InputOptions& options);

class Output {
public:
    // Opens path for writing; refuses it when it is one of inputs.
    Output(const std::string& path, const std::vector<std::string>& inputs);
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    // Without commit, whatever was written is discarded (a temporary file is
    // removed; a pipe keeps what it got).
    ~Output();

    void write(const void* data, std::size_t size);
    void write(std::string_view text) { write(text.data(), text.size()); }
    // Writes what is buffered and returns the open file for the filter's
    // file sink (then null when the output is not a regular file: pipes and
    // devices cannot be cut off as the sink requires).
    qm::platform::FileHandle fileSinkHandle();
    // Flushes, closes and puts the file in place; throws ToolError.
    void commit();
    const std::string& name() const { return name_; }

private:
    void flush();
    [[noreturn]] void fail(const std::string& what);
    void discard();

    std::string name_;      // as messages show it
    std::string target_;    // the file that receives the output, links followed
    std::string temp_;      // the temporary file, empty when writing straight
    os::Handle handle_ = os::NO_HANDLE;
    bool standardOutput_ = false;
    bool committed_ = false;
    std::vector<char> buffer_;
};

}  // namespace qmcss
