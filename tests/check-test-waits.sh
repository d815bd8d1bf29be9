#!/usr/bin/env bash
# Fails when a C++ test waits in a way that can pass unnoticed: QtTest's QTRY_* macros report
# a time-out to QtTest's own log, not to GoogleTest, and a bare qWait guesses how long the
# work takes. Tests wait with TW_TRY_* (support/waitfor.h), QSignalSpy::wait or a drained
# executor.
set -u
hits=$(grep -rnE --include='*.cpp' --include='*.h' '\bQTRY_[A-Z_]+[[:space:]]*\(|\bqWait[[:space:]]*\(' "$1")
if [ -n "$hits" ]; then
    echo "waits that pass on a time-out or guess a duration:"
    echo "$hits"
    exit 1
fi
echo "tests wait for conditions only"
