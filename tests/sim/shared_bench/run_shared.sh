#!/bin/sh
# Runs a command on a shared bench in a runtime folder of its own, removed
# afterwards (the bench ends with the command, its last client).
d=$(mktemp -d /tmp/gpibsim-shared-XXXXXX) || exit 1
XDG_RUNTIME_DIR=$d GPIBSIM_BENCH=shared "$@"
r=$?
rm -rf "$d"
exit $r
