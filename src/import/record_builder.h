// RecordBuilder: where the mapping writes the record being built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/host_record.h"

namespace qm {

class RecordBuilder {
public:
    // The fixed part of the current record, written field by field.
    virtual TrackedRecordView fixedPart() = 0;
    // Makes room for n more bytes (an extension entry or its payload) at
    // the end of the current record, counted in its recordLength; returns
    // where they go, for the caller to write all n before anything else
    // is appended.
    virtual std::uint8_t* appendSpace(std::size_t n) = 0;
    // Appends n bytes so.
    void appendBytes(const std::uint8_t* data, std::size_t n) { std::memcpy(appendSpace(n), data, n); }

protected:
    ~RecordBuilder() = default;
};

}  // namespace qm
