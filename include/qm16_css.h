/*
 * qm16_css.h: the interface of qm16_css.dll, the CSS style-sheet filter of
 * the rich-text editing control, for the programs that load it (hosts).
 *
 * Plain C (C89 and later) and C++. The DLL is 32-bit (i686). Link with the
 * import library (libqm16_css.dll.a for the GNU linker, qm16_css.lib for
 * the Microsoft linker), or load qm16_css.dll at run time and find the
 * functions by ordinal or by name (the *_PROC types below).
 *
 * Memory, and who frees what: blocks that cross the interface are Windows
 * global-memory blocks (GlobalAlloc/GlobalLock/GlobalUnlock/GlobalFree).
 *   - QM_Import and QM_Export (memory output) create a new moveable block and
 *     store its handle through the pointer the host passed, only when the
 *     call succeeds. The block is unlocked and belongs to the host, which
 *     frees it with GlobalFree (after undoing any lock of its own). On
 *     failure nothing is stored and nothing is left for the host to free.
 *   - What the host passes stays the host's: the CSS text, the document
 *     block, the file handle, the host block and the description record.
 *     The filter never frees, closes or re-allocates any of them; it reads
 *     the text and the host block, locks the document block for the call
 *     and unlocks it again, writes to the file, and changes nothing but the
 *     description record.
 *
 * Text: the CSS text given to QM_Import ends in a zero byte and is one of
 *   - ANSI text in the system code page;
 *   - UTF-16 text that begins with a byte-order mark (FF FE little-endian or
 *     FE FF big-endian) and ends in a zero 16-bit unit; pass it cast to
 *     (const char *);
 *   - UTF-8 text that begins with its mark (EF BB BF), or whose first bytes
 *     are the rule @charset "utf-8"; (one space, either quote, any letter
 *     case).
 * UTF-16 and UTF-8 text is converted to the system code page before it is
 * read; characters the code page lacks become its default character.
 * QM_Export writes ANSI text in the system code page.
 *
 * Records: the layout of the host style record, in the import output block
 * and in the document block's style table, is documented field by field in
 * docs/records.md (installed as share/doc/qm16_css/records.md).
 *
 * Threads: the filter keeps nothing from one call to the next (the tables
 * it builds on first use are only read afterwards). Calls may run at the
 * same time on different threads, imports and exports mixed, and each gives
 * what it would give alone, provided that no two calls in progress share an
 * argument: each has its own text, document block, file handle and output
 * pointers, and no other thread changes, frees or re-allocates them while
 * the call runs. Each call shows the wait cursor and, as it returns, puts
 * back the cursor it found, so calls that overlap can leave the wait cursor
 * showing; a host that runs calls at once sets its cursor itself afterwards.
 */
#ifndef QM16_CSS_H
#define QM16_CSS_H

/* The Windows standard calling convention (the callee removes the
 * arguments). Outside Windows the filter's own portable build has none. */
#if defined(_WIN32)
#define QM16_CALL __stdcall
#else
#define QM16_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Types ------------------------------------------------------------ */

/* A result code: 16-bit unsigned (WORD). */
typedef unsigned short QM16_RESULT;

/* A 32-bit unsigned count (UINT; in this 32-bit interface the same size as
 * DWORD, but declare the count as unsigned int so that the pointer types
 * match). */
typedef unsigned int QM16_UINT;

/* The arguments the filter ignores: pointer-sized unsigned values (UINT_PTR,
 * 32 bits in the DLL). Pass 0. */
#if defined(_WIN64)
typedef unsigned __int64 QM16_UINT_PTR;
#elif defined(_WIN32)
typedef unsigned int QM16_UINT_PTR;
#elif defined(__UINTPTR_TYPE__)
typedef __UINTPTR_TYPE__ QM16_UINT_PTR;
#else
typedef unsigned long QM16_UINT_PTR;
#endif

/* A global-memory handle (HGLOBAL) and a file handle (HANDLE). */
typedef void *QM16_HGLOBAL;
typedef void *QM16_HANDLE;

/* QM_Export's hFile value that selects memory output
 * (INVALID_HANDLE_VALUE). */
#define QM16_MEMORY_OUTPUT ((QM16_HANDLE)(~(QM16_UINT_PTR)0))

/* ---- Result codes ------------------------------------------------------- */
/* No other codes exist; 2, 4, 6, 7 and 8 are never returned. */

/* 0: the call succeeded and its outputs are set. */
#define QM16_FLT_OK 0
/* 1: the input is missing, empty, unreadable or malformed: import: pszText is
 * null or empty, UTF-16 text is empty, UTF-16 or UTF-8 text cannot be
 * converted to the ANSI code page, or the text cannot be read up to its
 * zero; export: hDocument is
 * null, cannot be locked, is 14 bytes or smaller, is of a format version
 * below 900, or its content is malformed. */
#define QM16_FLT_ERR_INPUT 1
/* 3: a global-memory block cannot be allocated, grown or locked. */
#define QM16_FLT_ERR_MEMORY 3
/* 5: export output cannot be written (the file cannot be cut off at its
 * current position, or a write fails or comes up short), or memory output
 * has no place to go (phText is null or not writable). */
#define QM16_FLT_ERR_WRITE 5
/* 9: import's phStyles is not writable, the CSS text yields no style sheet
 * (nothing parsable, or no rule), or any failure that carries no code of
 * its own (memory exhaustion inside the filter). */
#define QM16_FLT_ERR_GENERAL 9
/* 10: the document block is of a format version newer than 1600. */
#define QM16_FLT_ERR_VERSION 10
/* 11: a style name to be written as a selector contains "#", "{", "}", "/",
 * "@" or a backslash. */
#define QM16_FLT_ERR_STYLENAME 11

/* ---- The description record (GetFilterInfo) ----------------------------- */

/* The record's full size. */
#define QM16_FILTERINFO_SIZE 56
/* The document-format versions QM_Export accepts. */
#define QM16_MIN_DOCUMENT_VERSION 900
#define QM16_MAX_DOCUMENT_VERSION 1600

/* Little-endian, 56 bytes, no padding. Set cbSize to the size of the buffer
 * (normally sizeof(QM16_FILTERINFO), which is QM16_FILTERINFO_SIZE) before
 * the call; the filter writes min(cbSize, 56) bytes, that count in cbSize
 * included, and writes nothing when cbSize is below 4. */
typedef struct QM16_FILTERINFO {
    QM16_UINT cbSize;              /*  0: in: buffer size; out: bytes written */
    QM16_UINT dwMinVersion;        /*  4: 900 */
    QM16_UINT dwMaxVersion;        /*  8: 1600 */
    QM16_UINT dwFixed;             /* 12: 1 */
    unsigned char abZero1[6];      /* 16: zero */
    unsigned short wFixed;         /* 22: 47 */
    unsigned char abZero2[32];     /* 24: zero */
} QM16_FILTERINFO;

/* Fails to compile where the record does not come out at 56 bytes (a
 * packing pragma in force around this header, say). */
typedef char QM16_FILTERINFO_SIZE_CHECK[sizeof(QM16_FILTERINFO) == QM16_FILTERINFO_SIZE ? 1 : -1];

/* ---- The functions: exported by name and by ordinal ----------------------- */

#define QM16_ORDINAL_IMPORT 5
#define QM16_ORDINAL_EXPORT 6
#define QM16_ORDINAL_FILTERINFO 7

/* Ordinal 5 (import library symbol QM_Import@24).
 * Reads the CSS text pszText (see "Text" above; the filter never writes to
 * it) and, on success, stores through phStyles the handle of a new moveable
 * global block holding the import output block: a 16-byte header (u32 block
 * size, u32 offset of the first record (16), u32 100, u32 record count),
 * then one host style record per distinct selector, each starting with its
 * own u32 length (layout: docs/records.md). The host frees the block. On
 * failure *phStyles is left as it was. reserved1, reserved2, reserved5 and reserved6 are ignored. */
QM16_RESULT QM16_CALL QM_Import(QM16_UINT_PTR reserved1, QM16_UINT_PTR reserved2, const char *pszText,
                                QM16_HGLOBAL *phStyles, QM16_UINT_PTR reserved5, QM16_UINT_PTR reserved6);

/* Ordinal 6 (import library symbol QM_Export@20).
 * Writes the styles of the host document block hDocument (format versions
 * 900 to 1600; locked for the call and unlocked again, never changed or
 * freed) as CSS text:
 *   - hFile a file handle open for writing: the file is cut off at its
 *     current position and the text written from there; phText is unused.
 *   - hFile QM16_MEMORY_OUTPUT: on success *phText receives the handle of a
 *     new moveable, zero-filled global block holding the text and at least
 *     one zero byte after it; the host frees it. On failure *phText is left
 *     as it was.
 * pHostInfo: optional, a 450-byte host block or NULL; only read.
 * pcbWritten: optional; on success receives the number of bytes of text
 * written (without the trailing zero); on failure it is not written. */
QM16_RESULT QM16_CALL QM_Export(QM16_HGLOBAL hDocument, QM16_HANDLE hFile, QM16_HGLOBAL *phText, const void *pHostInfo,
                                QM16_UINT *pcbWritten);

/* Ordinal 7 (import library symbol GetFilterInfo@4).
 * Fills the host's description record (a QM16_FILTERINFO, or a shorter
 * buffer whose first 4 bytes give its size). Writes nothing when pInfo is
 * null or unusable. */
void QM16_CALL GetFilterInfo(void *pInfo);

/* The functions' types, for GetProcAddress. */
typedef QM16_RESULT(QM16_CALL *QM16_IMPORT_PROC)(QM16_UINT_PTR, QM16_UINT_PTR, const char *, QM16_HGLOBAL *,
                                                 QM16_UINT_PTR, QM16_UINT_PTR);
typedef QM16_RESULT(QM16_CALL *QM16_EXPORT_PROC)(QM16_HGLOBAL, QM16_HANDLE, QM16_HGLOBAL *, const void *,
                                                 QM16_UINT *);
typedef void(QM16_CALL *QM16_FILTERINFO_PROC)(void *);

#ifdef __cplusplus
}
#endif

#endif /* QM16_CSS_H */
