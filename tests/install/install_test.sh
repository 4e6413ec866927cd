#!/bin/sh
# cmake --install into a fresh prefix; then the installed example hosts'
# CMake project finds the package there (find_package(qm16_css)) and builds
# the example hosts against the installed tree only. Host 1 must run the
# shipped example under Wine as the build tree's host does.
#
#   install_test.sh BUILD_DIR TOOLCHAIN WORKDIR HOST_LINKED
set -u
build=$1 toolchain=$2 work=$3 reference=$4
rm -rf "$work" && mkdir -p "$work" || exit 1
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
fail=0
for f in bin/qm16_css.dll bin/qmcss.exe lib/libqm16_css.dll.a lib/qm16_css.lib include/qm16_css.h \
         include/qm16_css_version.h lib/cmake/qm16_css/qm16_cssConfig.cmake \
         lib/cmake/qm16_css/qm16_cssConfigVersion.cmake share/doc/qm16_css/README.md \
         share/doc/qm16_css/records.md share/doc/qm16_css/document.md share/doc/qm16_css/LICENSE share/doc/qm16_css/CHANGELOG.md \
         share/doc/qm16_css/examples/host/host_linked.c share/doc/qm16_css/examples/report.css \
         share/doc/qm16_css/examples/report.doc; do
    [ -f "$prefix/$f" ] || { echo "FAIL: not installed: $f" >&2; fail=1; }
done
[ $fail -eq 0 ] || exit 1

# The host project as installed: it knows only the prefix.
cmake -S "$prefix/share/doc/qm16_css/examples/host" -B "$work/host" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$prefix" >"$work/configure.log" 2>&1 ||
    { cat "$work/configure.log"; exit 1; }
cmake --build "$work/host" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }

examples=$prefix/share/doc/qm16_css/examples
wine "$work/host/host_linked.exe" "$examples/report.css" "$examples/report.doc" "$work/installed.css" \
    >"$work/installed.out" 2>&1 || { echo "FAIL: the installed host failed" >&2; cat "$work/installed.out"; exit 1; }
wine "$reference" "$examples/report.css" "$examples/report.doc" "$work/reference.css" >/dev/null 2>&1 ||
    { echo "FAIL: the build tree's host failed" >&2; exit 1; }
cmp "$work/installed.css" "$work/reference.css" || { echo "FAIL: the installed host writes other CSS" >&2; exit 1; }
echo "install: the installed tree builds and runs example host 1"
