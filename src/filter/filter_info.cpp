// The filter description record.
#include "filter/filter_info.h"

#include <cstring>

#include "base/host_document.h"
#include "base/host_record.h"
#include "platform/platform.h"

namespace qm {

// Fills a zeroed local record, then copies out only as many bytes as the host's own size field at
// offset 0 allows, at most the full record.
void fillFilterInfo(void* hostRecord) {
    if (!hostRecord || !platform::canRead(hostRecord, 4)) return;
    std::uint8_t local[FILTER_INFO_BYTES] = {};
    storeU32(local + 4, hostdoc::DOCUMENT_MIN_VERSION);
    storeU32(local + 8, hostdoc::DOCUMENT_MAX_VERSION);
    storeU32(local + 12, 1);
    storeU16(local + 22, 47);
    std::uint32_t n = loadU32(static_cast<const std::uint8_t*>(hostRecord));
    if (n > FILTER_INFO_BYTES) n = FILTER_INFO_BYTES;
    // The host reads back the size actually filled: 8 stays 8 and ends after the minimum version,
    // while anything above FILTER_INFO_BYTES comes back as that.
    storeU32(local, n);
    // Below 4 not even the size field fits, so the host's record stays untouched.
    if (n < 4 || !platform::canWrite(hostRecord, n)) return;
    std::memcpy(hostRecord, local, n);
}

}  // namespace qm
