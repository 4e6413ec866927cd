// RecordBuilder: where the mapping writes the record being built.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/host_record.h"

namespace qm {

class RecordBuilder {
public:
    // The fixed part of the current record, written field by field.
    virtual TrackedRecordView fixedPart() = 0;
    // Appends bytes (an extension entry or its payload) to the current
    // record and adds n to its recordLength.
    virtual void appendBytes(const std::uint8_t* data, std::size_t n) = 0;

protected:
    ~RecordBuilder() = default;
};

}  // namespace qm
