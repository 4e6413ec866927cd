// Where the declaration dispatch sends longhands: each one the acceptance
// checks take goes to a DeclarationSink (the style sheet being read), and
// each one they turn away goes to a RejectSink, when the reader has one
// (the observing read does). For any other reader a turned-away longhand
// costs one test of a pointer.
#pragma once

#include <string_view>

#include "model/stylesheet.h"
#include "model/tables.h"

namespace qm {

class RejectSink {
public:
    // A longhand that the acceptance checks turned away, with its value as
    // they saw it.
    virtual void rejected(PropertyId id, std::string_view value) = 0;

protected:
    ~RejectSink() = default;
};

class LonghandSink {
public:
    explicit LonghandSink(DeclarationSink& out, RejectSink* rejects = nullptr) : out_(out), rejects_(rejects) {}
    void add(PropertyId id, std::string_view value) { out_.add(id, value); }
    void reject(PropertyId id, std::string_view value) {
        if (rejects_) rejects_->rejected(id, value);
    }

private:
    DeclarationSink& out_;
    RejectSink* rejects_;
};

}  // namespace qm
