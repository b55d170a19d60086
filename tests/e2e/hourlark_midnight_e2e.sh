#!/usr/bin/env bash
# Runs hourlark_midnight_e2e in a Wine prefix of its own whose programs all read the wall
# clock through the fake-time library (as scripts/soak.sh sets it up), so that the test can
# move the clock to just before midnight; the steady clock that times intervals stays real.
#
# Usage: hourlark_midnight_e2e.sh <repository> <build folder> <hourlark_midnight_e2e.exe> <Hourlark.exe> <qatask.dll>
set -uo pipefail
root=$1 build=$2 e2e=$3 hourlark=$4 qatask=$5
work=$build/midnight-e2e
rm -rf "$work"
mkdir -p "$work"
fake=$(dpkg -L libfaketime 2>/dev/null | grep '/libfaketime\.so\.1$' | head -1)
if [ -z "$fake" ]; then
  echo "missing libfaketime: scripts/setup.sh installs it"
  exit 1
fi
clock=$work/clock
echo "+0" >"$clock"
# A process that lives as long as the run owns the library's shared lock; every later
# program of the run joins it.
LD_PRELOAD=$fake FAKETIME_TIMESTAMP_FILE=$clock sleep 1000000 &
holder=$!
for _ in $(seq 50); do [ -e /dev/shm/sem.faketime_sem_$holder ] && break; sleep 0.1; done
. "$root/scripts/wine-env.sh"
trap 'hl_wine_stop; kill $holder 2>/dev/null; rm -f /dev/shm/faketime_shm_$holder /dev/shm/sem.faketime_sem_$holder' EXIT
export LD_PRELOAD=$fake FAKETIME_TIMESTAMP_FILE=$clock FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1
export FAKETIME_SHARED="/faketime_sem_$holder /faketime_shm_$holder"
hl_wine_start "$build" "$work/wineprefix"
# The output goes to a file: Wine's background services would hold a pipe open.
"$WINE64" "$e2e" "$hourlark" "$qatask" "$clock" </dev/null >"$work/e2e.log" 2>&1
status=$?
cat "$work/e2e.log"
exit $status
