// qmcss: a command-line stand-in for the host. It hands CSS files and host
// document blocks to the filter exactly as the host would and shows what
// comes back, so that a style sheet or a document can be checked without
// the host.
//
//   qmcss import FILE.css [--json] [-o BLOCK] [--check]
//                [--warnings] [--reason LIST] [--no-notes] [--summary] [--max N]
//   qmcss preview FILE.css [-o PAGE.html]
//   qmcss export DOC [-o FILE] [--memory] [--check]
//   qmcss doc (--json STYLES.json | --block BLOCK) -o DOC
//   qmcss roundtrip FILE.css [--records]
//
// Each command is one add...Command function that declares its options and
// one run...Command function that does the work. FILE "-" is standard input
// and -o "-" standard output. The exit codes are EXIT_CODES below.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "base/host_document.h"
#include "base/result.h"
#include "errors.h"
#include "hostkit/block_reader.h"
#include "hostkit/doc_builder.h"
#include "hostkit/filter_api.h"
#include "hostkit/validate.h"
#include "import/limits.h"
#include "messages.h"
#include "os_file.h"
#include "output.h"
#include "platform/host_standin.h"
#include "platform/platform.h"
#include "preview.h"
#include "qm16_css_version.h"
#include "render.h"
#include "warnings.h"

namespace {

namespace platform = qm::platform;
using namespace qmcss;

constexpr const char* EXIT_CODES =
    "Exit status:\n"
    "  0       success\n"
    "  1, 3, 5, 9, 10, 11\n"
    "          the filter's result code (FLT_ERR_INPUT, FLT_ERR_MEMORY, FLT_ERR_WRITE,\n"
    "          FLT_ERR_GENERAL, FLT_ERR_VERSION, FLT_ERR_STYLENAME); the message says why\n"
    "  2       usage error, or a file that cannot be read or written, or whose content\n"
    "          is wrong or beyond a limit of the host's formats\n"
    "  4       --check found the filter's output malformed\n"
    "FILE \"-\" reads standard input, -o \"-\" writes standard output.";

// What the filter takes: CSS text whose units, its zero included, fit an
// int; document blocks and import blocks that u32 offsets can address.
const InputOptions CSS_INPUT{qm::importlimits::MAX_TEXT_UNITS - 1, "that the import takes (its text lengths are int)", true};
const InputOptions BLOCK_INPUT{qm::importlimits::MAX_BLOCK_BYTES, "that a host block can hold (its offsets are u32)"};
const InputOptions JSON_INPUT{qm::importlimits::MAX_BLOCK_BYTES, "that the document block made from it could hold"};

std::string versionText() {
    return std::string("qmcss ") + QM16_CSS_VERSION + " (qm16_css " + QM16_CSS_VERSION +
           "): host document format versions " + std::to_string(qm::hostdoc::DOCUMENT_MIN_VERSION) + " to " +
           std::to_string(qm::hostdoc::DOCUMENT_MAX_VERSION);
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
Block runImportBlock(std::vector<std::uint8_t> text, const std::string& name) {
    std::vector<std::uint8_t> buffer(std::move(text));
    buffer.insert(buffer.end(), 4, 0);
    Block result;
    std::uint16_t code = hostkit::filterApi().importCss(0, 0, reinterpret_cast<const char*>(buffer.data()), result.out(), 0, 0);
    if (code != 0) throw FilterFailure{code, name + ": " + describeResult(code, Direction::import)};
    return result;
}

std::vector<std::uint8_t> runImport(std::vector<std::uint8_t> text, const std::string& name) {
    return runImportBlock(std::move(text), name).bytes();
}

// A global block locked for reading while it lives.
class LockedBlock {
public:
    explicit LockedBlock(const Block& b) : h_(b.handle()), size_(platform::memSize(h_)) {
        data_ = static_cast<const std::uint8_t*>(platform::memLock(h_));
        if (!data_) throw ToolError("cannot lock a global-memory block");
    }
    ~LockedBlock() { platform::memUnlock(h_); }
    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    platform::MemHandle h_;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_;
};

// Calls each(record, number) for the records of an import output block, one
// decoded record at a time. The framing of the whole block is checked first,
// so that a broken block is refused before anything is printed.
template <typename Each>
void forEachRecord(const std::uint8_t* data, std::size_t size, const std::string& what, Each each) {
    const std::string error = hostkit::forEachImportRecord(data, size, hostkit::BlockCheck::structure, each);
    if (!error.empty()) throw ToolError(what + ": not an import output block: " + error);
}

hostkit::ImportBlock decodeImport(const std::vector<std::uint8_t>& block, const std::string& what) {
    hostkit::ImportBlock parsed = hostkit::decodeImportBlock(block.data(), block.size(), hostkit::BlockCheck::structure);
    if (!parsed.ok()) {
        const std::string like = lookalike(block.data(), block.size());
        throw ToolError(what + ": not an import output block: " + parsed.error + (like.empty() ? "" : " (it is " + like + ")"));
    }
    return parsed;
}

// The records as text or as JSON, one record at a time.
// With a report, the JSON also carries the reader's notes ("warnings").
void printRecords(const std::uint8_t* data, std::size_t size, const std::string& what, bool json, Output& out,
                  const qmcss::ReadReport* report = nullptr) {
    if (json) {
        RecordJsonWriter writer(out);
        forEachRecord(data, size, what, [&](hostkit::BlockRecord& r, std::size_t n) { writer.add(r, n); });
        if (report)
            writer.finish(Json{{"warnings", qmcss::warningsJson(*report)}, {"summary", qmcss::summaryJson(*report)}});
        else
            writer.finish();
        return;
    }
    std::size_t count = 0;
    forEachRecord(data, size, what, [&](hostkit::BlockRecord& r, std::size_t n) {
        out.write(recordText(r, n));
        ++count;
    });
    if (count == 0) out.write("no records\n");
}

// Runs the export on a document block: to the memory sink when sink is
// null, and returns the CSS text; else through the file sink into sink.
std::vector<std::uint8_t> runExport(const std::vector<std::uint8_t>& document, const std::string& name, Output* sink) {
    Block doc = Block::copyOf(document);
    std::uint32_t written = 0;
    auto failure = [&](std::uint16_t code) {
        // A block too short for its header is told so whatever it holds.
        const bool headed = document.size() > qm::hostdoc::DOCUMENT_HEADER_BYTES;
        const std::string like = headed && (code == qm::FLT_ERR_INPUT || code == qm::FLT_ERR_VERSION)
                                     ? lookalike(document.data(), document.size())
                                     : std::string();
        if (!like.empty()) return FilterFailure{code, name + ": not a document block: it is " + like};
        return FilterFailure{code, name + ": " + describeResult(code, Direction::export_, document.data(), document.size())};
    };
    platform::FileHandle file = sink ? sink->fileSinkHandle() : nullptr;
    if (!file) {
        Block text;
        std::uint16_t code = hostkit::filterApi().exportCss(doc.handle(), platform::memoryOutputHandle(), text.out(), nullptr, &written);
        if (code != 0) throw failure(code);
        std::vector<std::uint8_t> css = text.bytes(written);
        if (sink) sink->write(css.data(), css.size());
        return sink ? std::vector<std::uint8_t>{} : css;
    }
    std::uint16_t code = hostkit::filterApi().exportCss(doc.handle(), file, nullptr, nullptr, &written);
    if (code == qm::FLT_ERR_WRITE)
        throw FilterFailure{code, sink->name() + ": " + describeResult(code, Direction::export_) + " (the disk may be full)"};
    if (code != 0) throw failure(code);
    return {};
}

std::vector<std::vector<std::uint8_t>> recordsOf(const hostkit::ImportBlock& block) {
    std::vector<std::vector<std::uint8_t>> records;
    for (const auto& r : block.records) records.push_back(r.bytes);
    return records;
}

// A document block of records, with the style count checked against the
// u16 that holds it.
std::vector<std::uint8_t> documentOf(const std::vector<std::vector<std::uint8_t>>& records, std::uint16_t version,
                                     const std::string& source) {
    try {
        return hostkit::buildDocument(records, version);
    } catch (const std::length_error& e) {
        throw ToolError(source + ": " + e.what());
    }
}

// ---- import ---------------------------------------------------------------
struct ImportArgs {
    std::string file, out;
    bool json = false, check = false, warnings = false;
    std::vector<std::string> reasons;
    bool noNotes = false, summary = false;
    std::size_t max = SIZE_MAX;
    bool wantsWarnings() const { return warnings || !reasons.empty() || noNotes || summary || max != SIZE_MAX; }
};

// The import as the reader's report asks it, for one declaration at a
// time: the output block, or nothing when the import fails.
std::vector<std::uint8_t> importQuietly(const std::string& ansiCss) {
    std::vector<std::uint8_t> text(ansiCss.begin(), ansiCss.end());
    try {
        return runImport(std::move(text), "probe");
    } catch (const FilterFailure&) {
        return {};
    }
}

// The report's notes on standard error, as the options choose them.
void printWarnings(const std::string& name, const ReadReport& report, const ImportArgs& a) {
    if (a.summary) {
        for (const std::string& line : summaryByReason(name, report.summary)) std::fprintf(stderr, "%s\n", line.c_str());
        return;
    }
    NoteFilter filter;
    filter.reasons = a.reasons;
    filter.notes = !a.noNotes;
    filter.max = a.max;
    const char* noColour = std::getenv("NO_COLOR");
    filter.colour = os::standardErrorIsTerminal() && !(noColour && *noColour);
    std::size_t shown = 0, held = 0;
    for (const Note& n : report.notes) {
        if (!filter.selects(n)) continue;
        if (shown == filter.max) { ++held; continue; }
        std::fprintf(stderr, "%s\n", warningLine(name, n, filter.colour).c_str());
        ++shown;
    }
    if (held) std::fprintf(stderr, "%s: %zu more not shown (--max %zu)\n", name.c_str(), held, filter.max);
    std::fprintf(stderr, "%s\n", summaryLine(name, report.summary).c_str());
}

// The block stays in the global block the filter returned; the records are
// decoded and printed one at a time, so that memory stays at the block and
// one record whatever the size of the output.
void runImportCommand(const ImportArgs& a) {
    if (a.out == "-") throw ToolError("import: -o - would mix the block with the records on standard output");
    const std::string name = displayName(a.file);
    std::vector<std::uint8_t> text = readInput(a.file, CSS_INPUT);
    // The reader's notes come from reading the text here, in the tool; the
    // records still come from the filter.
    std::optional<qmcss::ReadReport> report;
    if (a.wantsWarnings() || a.json) report = qmcss::readReport(text, importQuietly);
    Block result = runImportBlock(std::move(text), name);
    LockedBlock block(result);
    if (a.check) {
        std::string fault = hostkit::validateImportBlock(block.data(), block.size());
        if (!fault.empty()) throw CheckFailure(name + ": the import output block is malformed: " + fault);
    }
    // The block file is put in place only once everything else succeeded.
    std::optional<Output> file;
    if (!a.out.empty()) {
        file.emplace(a.out, std::vector<std::string>{a.file});
        file->write(block.data(), block.size());
    }
    if (a.wantsWarnings()) printWarnings(name, *report, a);
    Output out("-", {a.file});
    printRecords(block.data(), block.size(), name + ": the filter's output", a.json, out, report ? &*report : nullptr);
    out.commit();
    if (file) file->commit();
}

CLI::App* addImportCommand(CLI::App& app, ImportArgs& a) {
    auto* cmd = app.add_subcommand("import", "Import a CSS file (ANSI; UTF-16 or UTF-8 with its byte-order mark; UTF-8 declared by @charset) and print its records");
    cmd->add_option("FILE", a.file, "CSS file (- for standard input)")->required();
    cmd->add_flag("--json", a.json, "Print the records as JSON (\"format\": \"qm16-records\")");
    cmd->add_option("-o,--output", a.out, "Also write the raw import output block to this file");
    cmd->add_flag("--check", a.check, "Validate the import output block and report the first fault");
    cmd->add_flag("--warnings", a.warnings,
                  "Print to standard error what became of each declaration (stored, read without record form, or "
                  "dropped), as FILE:LINE:COL: warning: ... [reason], and a summary; colours on a terminal unless "
                  "NO_COLOR is set");
    cmd->add_option("--reason", a.reasons, "With the warnings: only these reasons (a comma-separated list, e.g. unit,no-record-form)")
        ->delimiter(',');
    cmd->add_flag("--no-notes", a.noNotes, "With the warnings: only what is lost, not the notes");
    cmd->add_flag("--summary", a.summary, "With the warnings: only the counts, by reason");
    cmd->add_option("--max", a.max, "With the warnings: at most N lines of them");
    return cmd;
}

struct PreviewArgs {
    std::string file, out;
};
void runPreviewCommand(const PreviewArgs& a) {
    const std::string name = displayName(a.file);
    std::vector<std::uint8_t> text = readInput(a.file, CSS_INPUT);
    const qmcss::ReadReport report = qmcss::readReport(text, importQuietly);
    hostkit::ImportBlock parsed = decodeImport(runImport(std::move(text), name), name + ": the filter's output");
    const std::string page = qmcss::previewPage(name, parsed, report);
    Output out(a.out.empty() ? "-" : a.out, {a.file});
    out.write(page);
    out.commit();
}
CLI::App* addPreviewCommand(CLI::App& app, PreviewArgs& a) {
    auto* cmd = app.add_subcommand("preview", "Write an HTML page that shows each imported style beside the CSS that made it");
    cmd->add_option("FILE", a.file, "CSS file (- for standard input)")->required();
    cmd->add_option("-o,--output", a.out, "HTML file to write (standard output without it, or with -)");
    return cmd;
}

// ---- export ---------------------------------------------------------------
struct ExportArgs {
    std::string file, out;
    bool memory = false, check = false;
};

void runExportCommand(const ExportArgs& a) {
    const std::string name = displayName(a.file);
    std::vector<std::uint8_t> document = readInput(a.file, BLOCK_INPUT);
    Output out(a.out.empty() ? "-" : a.out, {a.file});
    bool viaMemory = a.memory || a.check || a.out.empty() || a.out == "-";
    std::vector<std::uint8_t> css = runExport(document, name, viaMemory ? nullptr : &out);
    if (a.check) {
        std::string fault = hostkit::validateCssText(std::string_view(reinterpret_cast<const char*>(css.data()), css.size()));
        if (!fault.empty()) throw CheckFailure(name + ": the CSS text is malformed: " + fault);
    }
    out.write(css.data(), css.size());
    out.commit();
}

CLI::App* addExportCommand(CLI::App& app, ExportArgs& a) {
    auto* cmd = app.add_subcommand("export", "Export a raw host document block as CSS");
    cmd->add_option("DOC", a.file, "Host document block file (- for standard input)")->required();
    cmd->add_option("-o,--output", a.out,
                    "Write the CSS to this file instead of standard output: a regular file through the file sink, "
                    "anything else (a pipe, a device, -) through the memory sink");
    cmd->add_flag("--memory", a.memory, "Use the memory sink even with -o");
    cmd->add_flag("--check", a.check, "Validate the CSS text against the writer's layout");
    return cmd;
}

// ---- doc ------------------------------------------------------------------
struct DocArgs {
    std::string json, block, out;
    int version = qm::hostdoc::DOCUMENT_MAX_VERSION;
};

void runDocCommand(const DocArgs& a) {
    if (a.json.empty() == a.block.empty()) throw ToolError("doc: give exactly one of --json FILE or --block FILE");
    const std::string& input = a.json.empty() ? a.block : a.json;
    std::vector<std::vector<std::uint8_t>> records;
    if (!a.json.empty()) records = recordsFromJson(readInput(a.json, JSON_INPUT), displayName(a.json));
    else records = recordsOf(decodeImport(readInput(a.block, BLOCK_INPUT), displayName(a.block)));
    std::vector<std::uint8_t> doc = documentOf(records, std::uint16_t(a.version), displayName(input));
    Output out(a.out, {input});
    out.write(doc.data(), doc.size());
    out.commit();
}

CLI::App* addDocCommand(CLI::App& app, DocArgs& a) {
    auto* cmd = app.add_subcommand("doc", "Build a host document block from a JSON list of styles or an import output block");
    auto* jsonOpt = cmd->add_option("--json", a.json, "JSON file: records as import --json prints them, or a list of styles (name, kind, basedOn, fields)");
    auto* blockOpt = cmd->add_option("--block", a.block, "Raw import output block (as written by import -o)");
    jsonOpt->excludes(blockOpt);
    cmd->add_option("-o,--output", a.out, "Document block file to write")->required();
    cmd->add_option("--version", a.version, "Document format version to write")->check(CLI::Range(0, 65535));
    return cmd;
}

// ---- roundtrip ------------------------------------------------------------
struct RoundtripArgs {
    std::string file;
    bool records = false;
};

void runRoundtripCommand(const RoundtripArgs& a) {
    const std::string name = displayName(a.file);
    std::vector<std::uint8_t> block = runImport(readInput(a.file, CSS_INPUT), name);
    hostkit::ImportBlock parsed = decodeImport(block, name + ": the filter's output");
    Output out("-", {a.file});
    if (a.records) {
        printRecords(block.data(), block.size(), name + ": the filter's output", false, out);
        out.write("\n");
    }
    std::vector<std::uint8_t> css = runExport(documentOf(recordsOf(parsed), qm::hostdoc::DOCUMENT_MAX_VERSION, name), name, nullptr);
    out.write(css.data(), css.size());
    out.commit();
}

CLI::App* addRoundtripCommand(CLI::App& app, RoundtripArgs& a) {
    auto* cmd = app.add_subcommand("roundtrip", "Import a CSS file, wrap its records in a document block, export it and print the CSS");
    cmd->add_option("FILE", a.file, "CSS file (- for standard input)")->required();
    cmd->add_flag("--records", a.records, "Print the imported records before the CSS");
    return cmd;
}

// Runs one command; the exit status.
int runGuarded(const std::function<void()>& run) {
    try {
        run();
    } catch (const FilterFailure& f) {
        std::fprintf(stderr, "qmcss: %s\n", f.message.c_str());
        return f.code;
    } catch (const CheckFailure& e) {
        std::fprintf(stderr, "qmcss: check failed: %s\n", e.what());
        return EXIT_CHECK_FAILED;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "qmcss: out of memory\n");
        return EXIT_TOOL_ERROR;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qmcss: %s\n", e.what());
        return EXIT_TOOL_ERROR;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    platform::useBinaryStandardOutput();
    CLI::App app{"qmcss: shows what the qm16_css filter makes of CSS files and host document blocks"};
    app.require_subcommand(1);
    // Paths such as /tmp/x.css are file names, not Windows-style options.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", versionText(), "Print the version and the document format versions the filter reads");
    app.footer(EXIT_CODES);

    ImportArgs importArgs;
    ExportArgs exportArgs;
    DocArgs docArgs;
    RoundtripArgs roundArgs;
    PreviewArgs previewArgs;
    std::vector<std::pair<CLI::App*, std::function<void()>>> commands = {
        {addImportCommand(app, importArgs), [&] { runImportCommand(importArgs); }},
        {addExportCommand(app, exportArgs), [&] { runExportCommand(exportArgs); }},
        {addDocCommand(app, docArgs), [&] { runDocCommand(docArgs); }},
        {addRoundtripCommand(app, roundArgs), [&] { runRoundtripCommand(roundArgs); }},
        {addPreviewCommand(app, previewArgs), [&] { runPreviewCommand(previewArgs); }},
    };

    // A first word that is no option must name a subcommand; "help" is
    // taken as --help.
    if (argc >= 2 && argv[1][0] != '-') {
        const std::string word = argv[1];
        std::string names;
        bool known = false;
        for (auto& [cmd, run] : commands) {
            names += (names.empty() ? "" : ", ") + cmd->get_name();
            known = known || cmd->get_name() == word;
        }
        if (word == "help") {
            std::fputs(app.help().c_str(), stdout);
            return 0;
        }
        if (!known) {
            std::fprintf(stderr, "qmcss: unknown subcommand '%s'; the subcommands are %s\nRun 'qmcss --help' for usage.\n",
                         word.c_str(), names.c_str());
            return EXIT_TOOL_ERROR;
        }
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return runGuarded([&] {
            Output out("-", {});
            out.write(versionText() + "\n");
            out.commit();
        });
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "qmcss: %s\nRun 'qmcss --help' (or 'qmcss COMMAND --help') for usage.\n", e.what());
        return EXIT_TOOL_ERROR;
    }

    for (auto& [cmd, run] : commands)
        if (*cmd) return runGuarded(run);
    return EXIT_TOOL_ERROR;
}
