/* Example host 1: linked with the import library of qm16_css.dll
 * (-lqm16_css, or qm16_css.lib), calling the three functions by name.
 *
 *   host_linked FILE.css DOCUMENT [OUT.css]
 *
 * Imports FILE.css, then exports the host document block DOCUMENT to memory
 * (printed) and, if given, to OUT.css. Exit status: 0; the filter's result
 * code when a call fails; 2 when a file cannot be read or written. */
#include <stdio.h>

#include "host_util.h"
#include "qm16_css.h"

int main(int argc, char **argv)
{
    FilterFunctions filter;
    if (argc != 3 && argc != 4) {
        fprintf(stderr, "usage: %s FILE.css DOCUMENT [OUT.css]\n", argv[0]);
        return 2;
    }
    filter.importCss = QM_Import;
    filter.exportCss = QM_Export;
    filter.filterInfo = GetFilterInfo;
    return run_host(&filter, argv[1], argv[2], argc == 4 ? argv[3] : NULL);
}
