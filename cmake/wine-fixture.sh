#!/bin/sh
# Brings up and tears down the private Wine prefix the win32 tests run in.
# WINEPREFIX, WINEDEBUG and WINEDLLOVERRIDES come from the test environment.
#
#   wine-fixture.sh setup <colours.reg>   start a wineserver, initialise the
#                                         prefix, load the classic colours
#   wine-fixture.sh cleanup               stop the wineserver and its children
#
# The server and the prefix's system processes are started here with their
# output on /dev/null. Test programs then attach to them instead of starting
# their own, which would hold the test's output pipe open after the test
# ends and keep ctest waiting.
set -u
case "${1:-}" in
setup)
    [ -n "${WINEPREFIX:-}" ] || { echo "WINEPREFIX is not set" >&2; exit 1; }
    mkdir -p "$WINEPREFIX"
    wineserver -k >/dev/null 2>&1 </dev/null  # left over from an interrupted run
    # Persistent for a while after the last client, so that consecutive test
    # programs share one server; cleanup stops it at the end.
    wineserver -p300 >/dev/null 2>&1 </dev/null || { echo "wineserver failed to start" >&2; exit 1; }
    wineboot -i >/dev/null 2>&1 </dev/null || { echo "wineboot failed" >&2; exit 1; }
    if [ -n "${2:-}" ]; then
        wine regedit /S "$2" >/dev/null 2>&1 </dev/null || { echo "loading $2 failed" >&2; exit 1; }
        # The prefix's desktop process read the colours when it started, before
        # they were loaded: restart the server and its processes so that every
        # test program sees the loaded scheme, in a new prefix as in an old one.
        wineserver -k >/dev/null 2>&1 </dev/null
        wineserver -p300 >/dev/null 2>&1 </dev/null || { echo "wineserver failed to restart" >&2; exit 1; }
        wineboot >/dev/null 2>&1 </dev/null || { echo "wineboot failed" >&2; exit 1; }
    fi
    ;;
cleanup)
    wineserver -k >/dev/null 2>&1 </dev/null
    exit 0
    ;;
*)
    echo "usage: $0 setup [file.reg] | cleanup" >&2
    exit 2
    ;;
esac
