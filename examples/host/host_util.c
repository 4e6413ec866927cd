/* What both example hosts share (host_util.h). */
#include "host_util.h"

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string.h>

/* Returns a string literal, so the caller frees nothing. A code outside the list still gets a
   text, which lets report_failure print it with its number. */
const char *result_name(QM16_RESULT code)
{
    switch (code) {
    case QM16_FLT_OK: return "FLT_OK";
    case QM16_FLT_ERR_INPUT: return "FLT_ERR_INPUT";
    case QM16_FLT_ERR_MEMORY: return "FLT_ERR_MEMORY";
    case QM16_FLT_ERR_WRITE: return "FLT_ERR_WRITE";
    case QM16_FLT_ERR_GENERAL: return "FLT_ERR_GENERAL";
    case QM16_FLT_ERR_VERSION: return "FLT_ERR_VERSION";
    case QM16_FLT_ERR_STYLENAME: return "FLT_ERR_STYLENAME";
    default: return "unknown result code";
    }
}

/* Parallels result_name case by case: a code added to one needs its line in the other, or the two
   halves of the message disagree. */
const char *result_meaning(QM16_RESULT code)
{
    switch (code) {
    case QM16_FLT_OK: return "the call succeeded";
    case QM16_FLT_ERR_INPUT: return "the input is missing, empty, unreadable or malformed";
    case QM16_FLT_ERR_MEMORY: return "a global-memory block cannot be allocated, grown or locked";
    case QM16_FLT_ERR_WRITE: return "the output cannot be written, or has no place to go";
    case QM16_FLT_ERR_GENERAL: return "no style sheet in the text, an unusable output pointer, or another failure";
    case QM16_FLT_ERR_VERSION: return "the document is of a newer format version than the filter reads";
    case QM16_FLT_ERR_STYLENAME: return "a style name holds a character that no selector may hold";
    default: return "the filter returned a code it does not define";
    }
}

static void report_failure(const char *call, QM16_RESULT code)
{
    fprintf(stderr, "%s: %s (%u): %s\n", call, result_name(code), (unsigned)code, result_meaning(code));
}

/* Returns an unlocked movable block with the whole file and, after it, as many zero bytes as asked
   for: a 10-byte file with zeros = 2 takes 12. The caller frees it with GlobalFree. On failure it
   prints the reason, releases what it had acquired and returns NULL. */
HGLOBAL read_file_global(const char *path, SIZE_T zeros)
{
    HANDLE file;
    DWORD size, got = 0;
    HGLOBAL block;
    void *data;

    file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "%s: cannot open the file\n", path);
        return NULL;
    }
    size = GetFileSize(file, NULL);
    if (size == INVALID_FILE_SIZE) {
        fprintf(stderr, "%s: cannot read the file's size\n", path);
        CloseHandle(file);
        return NULL;
    }
    /* Zero-filled, so the zeros after the content are there already. */
    block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, (SIZE_T)size + zeros);
    if (!block) {
        fprintf(stderr, "%s: no memory for %lu bytes\n", path, (unsigned long)size);
        CloseHandle(file);
        return NULL;
    }
    data = GlobalLock(block);
    /* An empty file skips ReadFile, and a read that stops short of size counts as a failure, so no
       half-filled block gets out. The unlock depends on data, since GlobalLock itself may have
       failed. */
    if (!data || (size > 0 && (!ReadFile(file, data, size, &got, NULL) || got != size))) {
        fprintf(stderr, "%s: cannot read the file\n", path);
        if (data) GlobalUnlock(block);
        GlobalFree(block);
        CloseHandle(file);
        return NULL;
    }
    GlobalUnlock(block);
    CloseHandle(file);
    return block;
}

static DWORD read_u32(const unsigned char *p)
{
    /* Puts a little-endian value together byte by byte, so p needs no alignment. The casts come
       before the shifts, because p[3] << 24 could overflow a signed int. Bytes 10 02 00 00 (hex)
       give 528. */
    return (DWORD)p[0] | (DWORD)p[1] << 8 | (DWORD)p[2] << 16 | (DWORD)p[3] << 24;
}

/* GetFilterInfo: the document versions the filter reads. */
static void describe(const FilterFunctions *filter)
{
    QM16_FILTERINFO info;
    /* Cleared first, so a field the filter leaves alone prints as zero. cbSize tells it how large
       the caller's structure is and has to be set before the call. */
    memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    filter->filterInfo(&info);
    printf("filter: %u-byte description, document versions %u to %u\n", info.cbSize, info.dwMinVersion,
           info.dwMaxVersion);
}

/* QM_Import: the CSS text in a global block of the host's, ending in two
 * zero bytes (a zero byte for ANSI text, a zero unit for UTF-16). */
static int import_css(const FilterFunctions *filter, const char *css_path)
{
    HGLOBAL text, styles = NULL;
    const char *chars;
    const unsigned char *block;
    QM16_RESULT code;

    text = read_file_global(css_path, 2);
    if (!text) return 2;
    chars = (const char *)GlobalLock(text);
    if (!chars) {
        fprintf(stderr, "%s: cannot lock the text\n", css_path);
        GlobalFree(text);
        return 2;
    }
    /* chars is valid while the block is locked, so the unlock waits until the filter returns. The
       text is released before code is tested, which covers success and failure alike. */
    code = filter->importCss(0, 0, chars, &styles, 0, 0);
    GlobalUnlock(text);
    GlobalFree(text); /* the text stays the host's */
    if (code != QM16_FLT_OK) {
        report_failure("QM_Import", code);
        return code;
    }
    /* The output block is the host's now: read its header, then free it. */
    block = (const unsigned char *)GlobalLock(styles);
    if (!block) {
        fprintf(stderr, "QM_Import: cannot lock the output block\n");
        GlobalFree(styles);
        return 2;
    }
    /* The header holds the block's length at offset 0 and the record count at offset 12. */
    printf("import: %lu records in a block of %lu bytes\n", (unsigned long)read_u32(block + 12),
           (unsigned long)read_u32(block));
    GlobalUnlock(styles);
    GlobalFree(styles);
    return 0;
}

/* QM_Export into memory: the text in a new block, printed. */
static int export_to_memory(const FilterFunctions *filter, HGLOBAL doc)
{
    HGLOBAL text = NULL;
    QM16_UINT written = 0;
    const char *chars;
    QM16_RESULT code;

    code = filter->exportCss(doc, QM16_MEMORY_OUTPUT, &text, NULL, &written);
    if (code != QM16_FLT_OK) {
        report_failure("QM_Export", code);
        return code;
    }
    chars = (const char *)GlobalLock(text);
    if (!chars) {
        fprintf(stderr, "QM_Export: cannot lock the text block\n");
        GlobalFree(text);
        return 2;
    }
    printf("export: %u bytes of CSS\n", written);
    /* Writes by the length the filter reported, so the output does not depend on a closing zero. */
    fwrite(chars, 1, written, stdout);
    GlobalUnlock(text);
    GlobalFree(text);
    return 0;
}

/* QM_Export into a file the host opened. */
static int export_to_file(const FilterFunctions *filter, HGLOBAL doc, const char *out_css)
{
    HANDLE file;
    QM16_UINT written = 0;
    QM16_RESULT code;

    /* Replaces an existing file and shares it with nobody while the filter writes. */
    file = CreateFileA(out_css, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "%s: cannot create the file\n", out_css);
        return 2;
    }
    code = filter->exportCss(doc, file, NULL, NULL, &written);
    /* Closed before the test, since DeleteFileA fails on a file held open without sharing; the
       failure path below needs it closed to remove partial output. */
    CloseHandle(file);
    if (code != QM16_FLT_OK) {
        report_failure("QM_Export", code);
        DeleteFileA(out_css);
        return code;
    }
    printf("export: %u bytes written to %s\n", written, out_css);
    return 0;
}

int run_host(const FilterFunctions *filter, const char *css_path, const char *doc_path, const char *out_css)
{
    HGLOBAL doc;
    int status;

    /* The CSS text goes to the output byte for byte: its line ends are
     * CR LF already. */
    _setmode(_fileno(stdout), _O_BINARY);
    describe(filter);
    status = import_css(filter, css_path);
    /* The document is not loaded yet, so there is nothing to free here; once it is, both outcomes
       run through GlobalFree below. */
    if (status != 0) return status;

    doc = read_file_global(doc_path, 0);
    if (!doc) return 2;
    status = export_to_memory(filter, doc);
    /* The file is tried after the memory export has succeeded, so a first failure keeps its
       status. */
    if (status == 0 && out_css) status = export_to_file(filter, doc, out_css);
    GlobalFree(doc); /* the filter never frees the host's document */
    return status;
}
