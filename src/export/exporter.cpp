// The export sequence: open and check the document block, pick the styles
// to export, reduce and map each, write the rules, hand the results over.
#include "export/exporter.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "export/bounds.h"
#include "export/mapping.h"
#include "base/result.h"

namespace qm {

namespace eb = exportbounds;

CssExporter::CssExporter(platform::MemHandle hDocument, platform::FileHandle hFile, platform::MemHandle* phText,
                         const void* pHostInfo, std::uint32_t* pcbWritten)
    : document_(hDocument), file_(hFile), textHandle_(phText), hostInfo_(pHostInfo), byteCount_(pcbWritten),
      pixelsPerInch_(platform::screenPixelsPerInchX()), fileSink_(hFile) {}

CssExporter::~CssExporter() {
    if (documentData_) platform::memUnlock(document_);
    // The memory sink frees an output block that was not handed over.
}

// Opens and checks the document block and the output, in this order, each
// failure ending the export with its code: no handle, a block of 14 bytes
// or less, or a failed lock (FLT_ERR_INPUT); a bad header (FLT_ERR_VERSION
// or FLT_ERR_INPUT); a file that cannot be cut off (FLT_ERR_WRITE); memory
// output without a writable phText (FLT_ERR_WRITE) or without its first
// block (FLT_ERR_MEMORY). Once locked, the document stays locked until the
// exporter is destroyed.
void CssExporter::open() {
    if (!document_) raise(FLT_ERR_INPUT);
    const std::size_t size = platform::memSize(document_);
    if (size <= eb::DOCUMENT_HEADER_BYTES) raise(FLT_ERR_INPUT);
    documentData_ = static_cast<const std::uint8_t*>(platform::memLock(document_));
    if (!documentData_) raise(FLT_ERR_INPUT);
    documentSize_ = size;

    header_ = readDocumentHeader(documentData_);
    checkDocumentHeader(header_);

    if (hostInfo_ && !platform::canRead(hostInfo_, eb::HOST_INFO_BYTES)) hostInfo_ = nullptr;

    if (!memoryOutput()) {
        // A null handle is no file at all; it fails like a file that cannot
        // be cut off.
        if (!file_ || !platform::fileTruncateHere(file_)) raise(FLT_ERR_WRITE);
        writer_.setSink(&fileSink_);
    } else {
        if (textHandle_ && !platform::canWrite(textHandle_, sizeof(platform::MemHandle))) textHandle_ = nullptr;
        if (!textHandle_) raise(FLT_ERR_WRITE);
        memorySink_.open();
        writer_.setSink(&memorySink_);
    }
}

// Walks to the style table and writes a rule for every exported record.
// Records with an empty name or a kind other than paragraph (1) and
// character (2) are skipped, and so is the first record named [NORMAL]
// (ASCII letters in any case); skipped records still count for based-on
// numbers. Raises FLT_ERR_INPUT for a malformed block, what appendSelectorForName
// raises, and what the sink raises; the host's block is only read.
//
// First every exported record is picked and its selector made, in record
// order, so that the first name that cannot be a selector ends the export
// before any text is written; then, again in record order, each is reduced
// against its based-on style, mapped and written.
void CssExporter::writeStyles() {
    const StyleTableLocation where = locateStyleRecords(documentData_, documentSize_, header_);
    if (where.offsets.empty()) return;
    StyleRecords records(documentData_, where);

    struct Exported {
        std::size_t record;          // its index
        std::size_t selectorEnd;     // end of its selector in selectors
    };
    std::vector<Exported> exported;
    std::string selectors;  // every selector text, back to back
    std::u16string name;
    bool normalPending = true;
    for (std::size_t i = 0; i < records.count(); ++i) {
        // The reduction changes neither field, so the host's values decide.
        const std::uint16_t nameBytes = records.storedNameBytes(i);
        if (nameBytes <= 2) continue;
        const std::uint16_t kind = records.storedStyleKind(i);
        if (kind != STYLE_PARAGRAPH && kind != STYLE_CHARACTER) continue;
        records.name(i, name);
        // A name whose first unit is its zero is as empty as a short one.
        if (name.empty()) continue;
        if (normalPending && nameBytes >= 9 && equalsAsciiNoCase(name, "[NORMAL]")) {
            normalPending = false;
            continue;
        }
        appendSelectorForName(selectors, name);
        exported.push_back(Exported{i, selectors.size()});
    }

    RuleText rule;
    std::size_t selectorStart = 0;
    std::size_t done = 0;
    for (const Exported& e : exported) {
        if (memoryOutput()) memorySink_.setProgress(++done, exported.size());
        const RecordView record = records.working(e.record);
        const Reduction reduction = reduceAgainstBasedOn(records, e.record, record);
        records.keep(e.record, record);
        const bool bodyStyle = records.storedNameBytes(e.record) == 10 && records.nameStartsWith(e.record, "body");
        mapRecord(record, bodyStyle, pixelsPerInch_, rule, &reduction);
        const std::string_view selector(selectors.data() + selectorStart, e.selectorEnd - selectorStart);
        writer_.writeRule(selector, rule);
        selectorStart = e.selectorEnd;
    }
}

void CssExporter::run() {
    open();
    writeStyles();
    writer_.flush();
    if (memoryOutput()) {
        memorySink_.finish();
        const platform::MemHandle text = memorySink_.release();
        std::memcpy(textHandle_, &text, sizeof text);
    }
    if (byteCount_ && platform::canWrite(byteCount_, sizeof(std::uint32_t))) {
        const std::uint32_t count = writer_.bytesWritten();
        std::memcpy(byteCount_, &count, sizeof count);
    }
}

}  // namespace qm
