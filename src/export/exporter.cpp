// The export sequence: open and check the document block, pick the styles
// to export, reduce and map each, write the rules, hand the results over.
#include "export/exporter.h"

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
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

namespace {

// The selectors of the exported records, made while the walk is at each
// record. The first name that cannot be a selector stops the making, and
// its code is kept to be raised once the walk has gone through the whole
// table, as a malformed record comes first.
struct Selectors {
    std::string text;                 // every selector, back to back
    std::vector<std::size_t> ends;    // where each ends in text, in record order
    ResultCode failure = FLT_OK;      // the code of the first name that failed

    static void add(void* context, std::uint32_t, ConstRecordView record) {
        Selectors& s = *static_cast<Selectors*>(context);
        if (s.failure != FLT_OK) return;
        try {
            appendSelectorForStoredName(s.text, record.bytes() + RECORD_FIXED_BYTES, record.nameBytes() / 2u);
        } catch (const FilterError& e) {
            s.failure = e.code();
            return;
        }
        s.ends.push_back(s.text.size());
    }
};

}  // namespace

// Walks to the style table and writes a rule for every exported record
// (readStyleTable picks them). Raises FLT_ERR_INPUT for a malformed block,
// what appendSelectorForStoredName raises, and what the sink raises; the
// host's block is only read.
//
// The selector of every exported record is made during the walk, in record
// order, so that the first name that cannot be a selector ends the export
// before any text is written; then, again in record order, each record is
// reduced against its based-on style, mapped and written.
void CssExporter::writeStyles() {
    Selectors selectors;
    StyleTable table = readStyleTable(documentData_, documentSize_, header_, &Selectors::add, &selectors);
    if (selectors.failure != FLT_OK) raise(selectors.failure);
    if (table.exported.empty()) return;
    StyleRecords records(documentData_, table);
    const std::vector<std::uint32_t> exported = std::move(table.exported);

    RuleText rule;
    Reduction reduction;
    std::size_t selectorStart = 0;
    for (std::size_t k = 0; k < exported.size(); ++k) {
        if (memoryOutput()) memorySink_.setProgress(k + 1, exported.size());
        const std::size_t index = exported[k];
        reduceAgainstBasedOn(records, index, reduction);
        const ConstRecordView record = records.stored(index);
        const bool bodyStyle = record.nameBytes() == 10 && records.nameStartsWith(index, "body");
        mapRecord(record, bodyStyle, pixelsPerInch_, rule, reduction);
        const std::size_t selectorEnd = selectors.ends[k];
        writer_.writeRule(std::string_view(selectors.text.data() + selectorStart, selectorEnd - selectorStart), rule);
        selectorStart = selectorEnd;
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
