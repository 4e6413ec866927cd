// The reliability tests' host: calls QM_Import and QM_Export through the
// entry points of hostkit/filter_api.h (the filter linked into the test
// program, or qm16_css.dll loaded by name), exactly as the host passes its
// arguments, and
// checks what must hold after every call whatever its outcome:
//
// - the current cursor is the one from before the call;
// - the host's text and document block are unchanged, and the document
//   block is not left locked;
// - on failure nothing is stored through phStyles, phText or pcbWritten;
// - on success the output passes its validator (validate.h): an import
//   block of exactly blockSize bytes, unlocked; CSS text whose memory block
//   is the text plus one zero byte, or whose file holds the text after the
//   host's position and the old bytes in front of it, with the count equal
//   to the text's length.
//
// A broken promise is reported in the result's `fault` (never through a
// test assertion), so that the calls can run on any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/result.h"
#include "hostkit/doc_builder.h"

namespace qm::test {

using namespace hostkit;  // the host kit: block reader, document builder

// Runs right before and right after the filter call and nowhere else, so
// that a fault armed there hits the filter's own platform calls only.
struct AroundCall {
    std::function<void()> before;
    std::function<void()> after;
};

struct ImportResult {
    ResultCode code = 0;
    Bytes block;        // the import output block (code 0)
    std::string fault;  // the first broken promise, empty when none
};

// Imports text as given: its bytes, terminating zero(s) included, are put in
// a heap buffer of exactly their size, so the sanitizers see any read past
// them.
ImportResult hostImport(const Bytes& text, const AroundCall& around = {});
// CSS text without its zero; one zero byte is added.
ImportResult hostImportCss(const std::string& css, const AroundCall& around = {});

enum class Sink { memory, file };

struct ExportResult {
    ResultCode code = 0;
    std::string text;   // the CSS text (code 0)
    std::string fault;  // the first broken promise, empty when none
};

// Exports a document block the caller owns.
ExportResult hostExport(platform::MemHandle document, Sink sink, const AroundCall& around = {});
// Exports the bytes in a global block of exactly their size.
ExportResult hostExport(const Bytes& document, Sink sink, const AroundCall& around = {});

// One call of a mixed run of imports and exports, for the tests that run
// many at once and compare them with the same calls one after another.
struct Job {
    std::string name;
    bool import = true;
    Bytes input;  // text with its zero, or a document block
    Sink sink = Sink::memory;
};

// What a job gave: its code, its output and the first broken promise.
struct Outcome {
    ResultCode code = 0;
    std::string output;
    std::string fault;
    bool operator==(const Outcome& o) const { return code == o.code && output == o.output && fault == o.fault; }
};

// Runs a job; an export runs on document when given (a block the caller
// owns), else on a fresh block of the job's bytes.
Outcome runJob(const Job& job, platform::MemHandle document = nullptr);

// Text as UTF-16 behind its byte-order mark, each char one unit, with a
// zero unit at the end.
Bytes utf16Text(const std::string& text, bool bigEndian);

}  // namespace qm::test
