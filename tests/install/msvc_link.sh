#!/bin/sh
# Links msvc_host.c the way the Microsoft toolchain does (clang for
# i686-pc-windows-msvc, lld-link) against qm16_css.lib alone, and runs it
# under Wine next to qm16_css.dll.
#
#   msvc_link.sh INCLUDE_DIR LIB_DIR DLL WORKDIR
set -u
include=$1 lib=$2 dll=$3 work=$4
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work" && mkdir -p "$work" || exit 1
clang --target=i686-pc-windows-msvc -ffreestanding -O1 -Wall -Werror -I "$include" -c "$here/msvc_host.c" \
    -o "$work/msvc_host.obj" || exit 1
lld-link /nologo /entry:start /subsystem:console /nodefaultlib /safeseh:no /out:"$work/msvc_host.exe" \
    "$work/msvc_host.obj" "$lib/qm16_css.lib" || { echo "FAIL: lld-link cannot link with qm16_css.lib" >&2; exit 1; }
cp "$dll" "$work/" || exit 1
wine "$work/msvc_host.exe"
status=$?
[ $status -eq 0 ] || { echo "FAIL: the lld-link host failed its check $status" >&2; exit 1; }
echo "qm16_css.lib: linked by lld-link, runs"
