#!/usr/bin/env bash
# Runs one Windows program under wine64 on an Xvfb display of its own.
#   run-wine.sh PREFIX WINE64 WINESERVER XVFB PROGRAM [ARGS...]
# Every wait is bounded; the display and every Wine process of the prefix are
# gone when it returns. Its exit code is the program's.
set -u
prefix=$1 wine=$2 wineserver=$3 xvfb=$4
shift 4

work=$(mktemp -d)
"$xvfb" -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
cleanup() {
  WINEPREFIX="$prefix" timeout 20 "$wineserver" -k 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "run-wine: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

export DISPLAY=":$(cat "$work/display")" WINEPREFIX="$prefix" WINEDEBUG=-all NO_AT_BRIDGE=1
export WINEDLLOVERRIDES="mscoree,mshtml="
timeout --kill-after=10 "${ZOLVI_WINE_TIMEOUT:-240}" "$wine" "$@"
