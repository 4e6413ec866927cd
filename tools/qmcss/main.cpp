// qmcss: a command-line stand-in for the host. It hands CSS files and host
// document blocks to the filter exactly as the host would and shows what
// comes back, so that a style sheet or a document can be checked without
// the host.
//
//   qmcss import FILE.css [--json] [-o BLOCK] [--check]
//   qmcss export DOC [-o FILE] [--memory] [--check]
//   qmcss doc (--json STYLES.json | --block BLOCK) -o DOC
//   qmcss roundtrip FILE.css [--records]
//
// Exit status: 0 on success, the filter's result code when the filter
// fails, 2 when a file cannot be read or written or its content is wrong,
// 4 when --check finds the filter's output malformed.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "base/host_document.h"
#include "hostkit/block_reader.h"
#include "hostkit/doc_builder.h"
#include "hostkit/filter_api.h"
#include "hostkit/unicode.h"
#include "hostkit/validate.h"
#include "messages.h"
#include "platform/platform.h"
#include "preview.h"
#include "render.h"
#include "warnings.h"

namespace {

namespace platform = qm::platform;
using qmcss::Json;

constexpr int EXIT_TOOL_ERROR = 2;
constexpr int EXIT_CHECK_FAILED = 4;

// The filter's output failed its validator.
struct CheckFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A failure of the tool itself (a file, JSON), as opposed to the filter's.
struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A failure code from the filter, with its message already chosen.
struct FilterFailure {
    std::uint16_t code;
    std::string message;
};

// The whole file. The buffer is sized from the file's size, with room for
// a few more bytes (runImport's terminator), so that the tool holds the text
// once rather than a buffer that doubled its way there; whatever the size
// did not tell (a file that grew, a pipe) is read as a stream after it.
std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ToolError(path + ": cannot open the file for reading");
    std::error_code ec;
    std::uintmax_t size = std::filesystem::is_regular_file(path, ec) ? std::filesystem::file_size(path, ec) : 0;
    if (ec) size = 0;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(size) + 4);
    bytes.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (!in.bad() && in.gcount() == std::streamsize(size))
        bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) throw ToolError(path + ": cannot read the file");
    return bytes;
}

// Writes a file through a temporary name, so that a failure leaves neither a
// half-written file nor a damaged old one.
void writeFile(const std::string& path, const void* data, std::size_t size) {
    std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw ToolError(path + ": cannot open the file for writing");
        out.write(static_cast<const char*>(data), std::streamsize(size));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            throw ToolError(path + ": cannot write the file");
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        throw ToolError(path + ": cannot write the file");
    }
}

void writeStdout(const void* data, std::size_t size) {
    if (size && std::fwrite(data, 1, size, stdout) != size) throw ToolError("standard output: write failed");
}

// A global-memory block the tool owns until it is handed on or freed.
class Block {
public:
    Block() = default;
    explicit Block(platform::MemHandle h) : h_(h) {}
    static Block copyOf(const std::vector<std::uint8_t>& bytes) {
        Block b(platform::memAlloc(bytes.empty() ? 1 : bytes.size()));
        if (!b.h_) throw ToolError("out of global memory");
        if (!bytes.empty()) {
            void* p = platform::memLock(b.h_);
            if (!p) throw ToolError("cannot lock a global-memory block");
            std::memcpy(p, bytes.data(), bytes.size());
            platform::memUnlock(b.h_);
        }
        return b;
    }
    Block(Block&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Block& operator=(Block&& o) noexcept { std::swap(h_, o.h_); return *this; }
    ~Block() { if (h_) platform::memFree(h_); }
    platform::MemHandle handle() const { return h_; }
    platform::MemHandle* out() { return &h_; }
    std::vector<std::uint8_t> bytes(std::size_t limit = SIZE_MAX) const {
        std::size_t n = std::min(platform::memSize(h_), limit);
        std::vector<std::uint8_t> out(n);
        if (n) {
            void* p = platform::memLock(h_);
            if (!p) throw ToolError("cannot lock a global-memory block");
            std::memcpy(out.data(), p, n);
            platform::memUnlock(h_);
        }
        return out;
    }

private:
    platform::MemHandle h_ = nullptr;
};

// Runs the import on a file's bytes as the host would pass them: the bytes
// followed by zeros, so that ANSI and UTF-16 text alike end in a zero.
std::vector<std::uint8_t> runImport(std::vector<std::uint8_t> text) {
    std::vector<std::uint8_t> buffer(std::move(text));
    buffer.insert(buffer.end(), 4, 0);
    Block result;
    std::uint16_t code = hostkit::filterApi().importCss(0, 0, reinterpret_cast<const char*>(buffer.data()), result.out(), 0, 0);
    if (code != 0) throw FilterFailure{code, qmcss::describeResult(code, qmcss::Direction::import)};
    return result.bytes();
}

hostkit::ImportBlock decodeImport(const std::vector<std::uint8_t>& block, const std::string& what) {
    hostkit::ImportBlock parsed = hostkit::decodeImportBlock(block.data(), block.size(), hostkit::BlockCheck::structure);
    if (!parsed.ok()) throw ToolError(what + ": not an import output block: " + parsed.error);
    return parsed;
}

void printRecords(hostkit::ImportBlock& block, bool json, const qmcss::ReadReport* report = nullptr) {
    if (json) {
        Json records = Json::array();
        for (std::size_t i = 0; i < block.records.size(); ++i) records.push_back(qmcss::recordJson(block.records[i], i + 1));
        Json doc{{"records", records}};
        if (report) doc["warnings"] = qmcss::warningsJson(*report);
        std::string text = doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
        writeStdout(text.data(), text.size());
        return;
    }
    std::string text;
    for (std::size_t i = 0; i < block.records.size(); ++i) text += qmcss::recordText(block.records[i], i + 1);
    if (block.records.empty()) text = "no records\n";
    writeStdout(text.data(), text.size());
}

// Runs the export on a document block; returns the CSS text (memory sink),
// or writes it to outPath through the file sink.
std::vector<std::uint8_t> runExport(const std::vector<std::uint8_t>& document, const std::string& outPath, bool memory) {
    Block doc = Block::copyOf(document);
    std::uint32_t written = 0;
    auto failure = [&](std::uint16_t code) {
        return FilterFailure{code, qmcss::describeResult(code, qmcss::Direction::export_, document.data(), document.size())};
    };
    if (memory || outPath.empty()) {
        Block text;
        std::uint16_t code = hostkit::filterApi().exportCss(doc.handle(), platform::memoryOutputHandle(), text.out(), nullptr, &written);
        if (code != 0) throw failure(code);
        return text.bytes(written);
    }
    std::string temp = outPath + ".part";
    platform::FileHandle file = platform::fileCreate(temp.c_str());
    if (!file) throw ToolError(outPath + ": cannot open the file for writing");
    std::uint16_t code = hostkit::filterApi().exportCss(doc.handle(), file, nullptr, nullptr, &written);
    platform::fileClose(file);
    std::error_code ec;
    if (code != 0) {
        std::filesystem::remove(temp, ec);
        throw failure(code);
    }
    std::filesystem::rename(temp, outPath, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        throw ToolError(outPath + ": cannot write the file");
    }
    return {};
}

std::vector<std::vector<std::uint8_t>> recordsOf(const hostkit::ImportBlock& block) {
    std::vector<std::vector<std::uint8_t>> records;
    for (const auto& r : block.records) records.push_back(r.bytes);
    return records;
}

std::vector<std::vector<std::uint8_t>> recordsFromJson(const std::vector<std::uint8_t>& text, const std::string& path) {
    Json doc;
    try {
        doc = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        throw ToolError(path + ": bad JSON: " + e.what());
    }
    const Json* styles = &doc;
    if (doc.is_object() && doc.contains("records")) styles = &doc["records"];
    else if (doc.is_object() && doc.contains("styles")) styles = &doc["styles"];
    if (!styles->is_array()) throw ToolError(path + ": expected a list of styles (or an object with \"styles\")");
    std::vector<std::vector<std::uint8_t>> records;
    std::size_t n = 0;
    for (const Json& style : *styles) {
        ++n;
        try {
            records.push_back(qmcss::recordFromJson(style).bytes);
        } catch (const std::exception& e) {
            throw ToolError(path + ": style " + std::to_string(n) + ": " + e.what());
        }
    }
    return records;
}

}  // namespace

int main(int argc, char** argv) {
    platform::useBinaryStandardOutput();
    CLI::App app{"qmcss: shows what the qm16_css filter makes of CSS files and host document blocks"};
    app.require_subcommand(1);
    // Paths such as /tmp/x.css are file names, not Windows-style options.
    app.allow_windows_style_options(false);

    std::string importFile, importOut;
    bool importJson = false, importCheck = false;
    auto* importCmd = app.add_subcommand("import", "Import a CSS file (ANSI, or UTF-16 with its byte-order mark) and print its records");
    importCmd->add_option("FILE", importFile, "CSS file")->required();
    importCmd->add_flag("--json", importJson, "Print the records as JSON");
    importCmd->add_option("-o,--output", importOut, "Also write the raw import output block to this file");
    importCmd->add_flag("--check", importCheck, "Validate the import output block and report the first fault");
    bool importWarnings = false;
    importCmd->add_flag("--warnings", importWarnings, "Print what the reader dropped or changed, and a summary, to standard error");

    std::string previewFile, previewOut;
    auto* previewCmd = app.add_subcommand("preview", "Write an HTML page that shows each imported style beside the CSS that made it");
    previewCmd->add_option("FILE", previewFile, "CSS file")->required();
    previewCmd->add_option("-o,--output", previewOut, "HTML file to write")->required();

    std::string exportFile, exportOut;
    bool exportMemory = false, exportCheck = false;
    auto* exportCmd = app.add_subcommand("export", "Export a raw host document block as CSS");
    exportCmd->add_option("DOC", exportFile, "Host document block file")->required();
    exportCmd->add_option("-o,--output", exportOut, "Write the CSS to this file (through the file sink) instead of standard output");
    exportCmd->add_flag("--memory", exportMemory, "Use the memory sink even with -o");
    exportCmd->add_flag("--check", exportCheck, "Validate the CSS text against the writer's layout");

    std::string docJson, docBlock, docOut;
    int docVersion = qm::hostdoc::DOCUMENT_MAX_VERSION;
    auto* docCmd = app.add_subcommand("doc", "Build a host document block from a JSON list of styles or an import output block");
    auto* jsonOpt = docCmd->add_option("--json", docJson, "JSON file: a list of styles (name, kind, basedOn, fields)");
    auto* blockOpt = docCmd->add_option("--block", docBlock, "Raw import output block (as written by import -o)");
    jsonOpt->excludes(blockOpt);
    docCmd->add_option("-o,--output", docOut, "Document block file to write")->required();
    docCmd->add_option("--version", docVersion, "Document format version to write")->check(CLI::Range(0, 65535));

    std::string roundFile;
    bool roundRecords = false;
    auto* roundCmd = app.add_subcommand("roundtrip", "Import a CSS file, wrap its records in a document block, export it and print the CSS");
    roundCmd->add_option("FILE", roundFile, "CSS file")->required();
    roundCmd->add_flag("--records", roundRecords, "Print the imported records before the CSS");

    CLI11_PARSE(app, argc, argv);

    try {
        if (*importCmd) {
            std::vector<std::uint8_t> block = runImport(readFile(importFile));
            if (importCheck) {
                std::string fault = hostkit::validateImportBlock(block.data(), block.size());
                if (!fault.empty()) throw CheckFailure("the import output block is malformed: " + fault);
            }
            hostkit::ImportBlock parsed = decodeImport(block, "the filter's output");
            if (!importOut.empty()) writeFile(importOut, block.data(), block.size());
            std::optional<qmcss::ReadReport> report;
            if (importWarnings || importJson) report = qmcss::readReport(readFile(importFile));
            if (importWarnings) {
                for (const qmcss::Note& n : report->notes) std::fprintf(stderr, "%s\n", qmcss::warningLine(importFile, n).c_str());
                std::fprintf(stderr, "%s\n", qmcss::summaryLine(importFile, report->counts).c_str());
            }
            printRecords(parsed, importJson, report ? &*report : nullptr);
        } else if (*exportCmd) {
            std::vector<std::uint8_t> css = runExport(readFile(exportFile), exportOut, exportMemory || exportCheck);
            if (exportCheck) {
                std::string fault = hostkit::validateCssText(std::string_view(reinterpret_cast<const char*>(css.data()), css.size()));
                if (!fault.empty()) throw CheckFailure("the CSS text is malformed: " + fault);
            }
            if (exportOut.empty()) writeStdout(css.data(), css.size());
            else if (exportMemory || exportCheck) writeFile(exportOut, css.data(), css.size());
        } else if (*docCmd) {
            if (docJson.empty() == docBlock.empty()) throw ToolError("doc: give exactly one of --json FILE or --block FILE");
            std::vector<std::vector<std::uint8_t>> records;
            if (!docJson.empty()) {
                records = recordsFromJson(readFile(docJson), docJson);
            } else {
                records = recordsOf(decodeImport(readFile(docBlock), docBlock));
            }
            std::vector<std::uint8_t> doc = hostkit::buildDocument(records, std::uint16_t(docVersion));
            writeFile(docOut, doc.data(), doc.size());
        } else if (*previewCmd) {
            std::vector<std::uint8_t> bytes = readFile(previewFile);
            hostkit::ImportBlock parsed = decodeImport(runImport(bytes), "the filter's output");
            std::string page = qmcss::previewPage(previewFile, parsed, qmcss::readReport(bytes));
            writeFile(previewOut, page.data(), page.size());
        } else if (*roundCmd) {
            std::vector<std::uint8_t> block = runImport(readFile(roundFile));
            hostkit::ImportBlock parsed = decodeImport(block, "the filter's output");
            if (roundRecords) {
                printRecords(parsed, false);
                writeStdout("\n", 1);
            }
            std::vector<std::uint8_t> css = runExport(hostkit::buildDocument(recordsOf(parsed)), "", true);
            writeStdout(css.data(), css.size());
        }
    } catch (const FilterFailure& f) {
        std::fflush(stdout);
        std::fprintf(stderr, "qmcss: %s\n", f.message.c_str());
        return f.code;
    } catch (const CheckFailure& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "qmcss: check failed: %s\n", e.what());
        return EXIT_CHECK_FAILED;
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "qmcss: %s\n", e.what());
        return EXIT_TOOL_ERROR;
    }
    std::fflush(stdout);
    return 0;
}
