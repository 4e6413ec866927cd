#!/bin/sh
# full_disk.sh TEST_PROGRAM: runs the full-disk test of TEST_PROGRAM under
# Wine with a 64 KB tmpfs to fill. Mounting needs root; elsewhere the test
# runs without the file system and reports itself skipped.
set -u
program=$1
dir=$(mktemp -d "${TMPDIR:-/tmp}/qm-full-disk.XXXXXX") || exit 1
if mount -t tmpfs -o size=64k tmpfs "$dir" 2>/dev/null; then
    QM_FULL_DISK="Z:$dir" wine "$program" --gtest_filter='HostFiles.FullDisk'
    status=$?
    umount "$dir"
else
    echo "full_disk.sh: cannot mount a small tmpfs here (needs root); the test is skipped"
    wine "$program" --gtest_filter='HostFiles.FullDisk'
    status=$?
fi
rmdir "$dir"
exit $status
