// Fuzzes QM_Export with the input as a host document block, through the
// memory sink and the file sink. Both sinks must agree; every success must
// give text in the writer's layout; every failure a code of its own, with
// nothing handed over.
#include <fstream>
#include <iterator>

#include "filter/exports.h"
#include "fuzz_common.h"

namespace {

const char* const kFilePath = "fuzz_export.out";

std::vector<std::uint8_t> readBack() {
    std::ifstream in(kFilePath, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace platform = qm::platform;
    platform::MemHandle doc = fuzz::makeBlock(data, size);

    platform::MemHandle text = nullptr;
    std::uint32_t written = 0xDEADBEEF;
    std::uint16_t memoryCode = QM_Export(doc, platform::memoryOutputHandle(), &text, nullptr, &written);
    std::vector<std::uint8_t> memoryText;
    if (memoryCode == 0) {
        if (!text) fuzz::die("success without a block");
        if (platform::memSize(text) != std::size_t(written) + 1) fuzz::die("memory block is not text plus one zero");
        memoryText = fuzz::takeBlock(text, written);
        fuzz::checkCss(memoryText);
    } else {
        if (text || written != 0xDEADBEEF) fuzz::die("a failed export handed something over");
        if (memoryCode != 1 && memoryCode != 10 && memoryCode != 11) fuzz::die("unexpected code", std::to_string(memoryCode));
    }

    platform::FileHandle file = platform::fileCreate(kFilePath);
    if (!file) fuzz::die("cannot create the output file");
    std::uint32_t fileWritten = 0;
    std::uint16_t fileCode = QM_Export(doc, file, nullptr, nullptr, &fileWritten);
    platform::fileClose(file);
    if (fileCode != memoryCode) fuzz::die("file and memory sinks disagree on the code");
    if (fileCode == 0 && readBack() != memoryText) fuzz::die("file and memory sinks disagree on the text");

    platform::memFree(doc);
    fuzz::checkNothingLeft();
    return 0;
}
