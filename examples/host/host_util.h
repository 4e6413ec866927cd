/* What both example hosts share: files into global memory, the result
 * codes' messages, and the import and export calls a host makes, with the
 * three functions reached however the host reaches them. */
#ifndef HOST_UTIL_H
#define HOST_UTIL_H

#include <windows.h>

#include "qm16_css.h"

/* The filter's functions, linked or found in the loaded DLL. */
typedef struct FilterFunctions {
    QM16_IMPORT_PROC importCss;
    QM16_EXPORT_PROC exportCss;
    QM16_FILTERINFO_PROC filterInfo;
} FilterFunctions;

/* The name and meaning of a result code. */
const char *result_name(QM16_RESULT code);
const char *result_meaning(QM16_RESULT code);

/* Reads a file into a new moveable global block followed by `zeros` zero
 * bytes; returns NULL (with a message) when it cannot. */
HGLOBAL read_file_global(const char *path, SIZE_T zeros);

/* The whole trip the example hosts make: describe the filter, import the
 * CSS file, export the document block to memory (printed) and, when
 * out_css is not NULL, to that file. Returns 0, the filter's result code
 * when a call fails, or 2 when a file cannot be read or written. */
int run_host(const FilterFunctions *filter, const char *css_path, const char *doc_path, const char *out_css);

#endif
