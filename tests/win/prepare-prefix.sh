#!/usr/bin/env bash
# Makes the tests' private Wine prefix (the first start takes a few seconds)
# and registers the stand-in recorder as its web, mail and telephone handler.
#   prepare-prefix.sh PREFIX WINE64 WINESERVER RECORDER
set -eu
prefix=$1 wine=$2 wineserver=$3 recorder=$4
unset DISPLAY
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$(dirname "$prefix")"
status=0
timeout --kill-after=10 240 "$wine" "$recorder" --register || status=$?
timeout 60 "$wineserver" -w || true
if [ "$status" != 0 ]; then
  echo "prepare-prefix: registering the stand-in handler failed ($status)" >&2
  exit 1
fi
