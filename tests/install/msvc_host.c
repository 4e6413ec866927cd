/* A host built with the Microsoft toolchain's conventions (clang for the
 * i686-pc-windows-msvc target, linked by lld-link against qm16_css.lib
 * alone): no C runtime, no Windows headers, just qm16_css.h. Exits with 0
 * when the three functions answer as they should, else with the number of
 * the check that failed. */
#include "qm16_css.h"

int start(void)
{
    QM16_FILTERINFO info = {0};
    QM16_HGLOBAL styles = 0;

    info.cbSize = sizeof info;
    GetFilterInfo(&info);
    if (info.cbSize != QM16_FILTERINFO_SIZE || info.dwMinVersion != QM16_MIN_DOCUMENT_VERSION ||
        info.dwMaxVersion != QM16_MAX_DOCUMENT_VERSION)
        return 101;
    if (QM_Import(0, 0, "", &styles, 0, 0) != QM16_FLT_ERR_INPUT || styles != 0) return 102;
    /* The output block is left to the process's end: freeing it would need
     * kernel32 and its import library. */
    if (QM_Import(0, 0, "p { color: red }", &styles, 0, 0) != QM16_FLT_OK || styles == 0) return 103;
    if (QM_Export(0, QM16_MEMORY_OUTPUT, &styles, 0, 0) != QM16_FLT_ERR_INPUT) return 104;
    return 0;
}
