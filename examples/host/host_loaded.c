/* Example host 2: loads qm16_css.dll by name at run time and finds the
 * three functions by ordinal (5, 6 and 7), linking nothing of the filter.
 *
 *   host_loaded FILE.css DOCUMENT [OUT.css]
 *
 * Does what host_linked does, with the same output and exit status. */
#include <stdio.h>

#include "host_util.h"
#include "qm16_css.h"

int main(int argc, char **argv)
{
    FilterFunctions filter;
    HMODULE dll;
    int status;

    if (argc != 3 && argc != 4) {
        fprintf(stderr, "usage: %s FILE.css DOCUMENT [OUT.css]\n", argv[0]);
        return 2;
    }
    dll = LoadLibraryA("qm16_css.dll");
    if (!dll) {
        fprintf(stderr, "qm16_css.dll cannot be loaded (error %lu)\n", (unsigned long)GetLastError());
        return 2;
    }
    /* Through a generic function pointer, which every function pointer
     * converts to and from. */
    filter.importCss = (QM16_IMPORT_PROC)(void (*)(void))GetProcAddress(dll, MAKEINTRESOURCEA(QM16_ORDINAL_IMPORT));
    filter.exportCss = (QM16_EXPORT_PROC)(void (*)(void))GetProcAddress(dll, MAKEINTRESOURCEA(QM16_ORDINAL_EXPORT));
    filter.filterInfo =
        (QM16_FILTERINFO_PROC)(void (*)(void))GetProcAddress(dll, MAKEINTRESOURCEA(QM16_ORDINAL_FILTERINFO));
    if (!filter.importCss || !filter.exportCss || !filter.filterInfo) {
        fprintf(stderr, "qm16_css.dll lacks one of the ordinals %d, %d and %d\n", QM16_ORDINAL_IMPORT,
                QM16_ORDINAL_EXPORT, QM16_ORDINAL_FILTERINFO);
        FreeLibrary(dll);
        return 2;
    }
    status = run_host(&filter, argv[1], argv[2], argc == 4 ? argv[3] : NULL);
    FreeLibrary(dll);
    return status;
}
