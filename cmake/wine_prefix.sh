#!/bin/sh
# Starts or stops the Wine prefix the tests of a Windows build run in.
#   wine_prefix.sh start PREFIX   makes and boots PREFIX unless its server runs
#   wine_prefix.sh stop PREFIX    stops its server and removes PREFIX
# The server and Wine's background services start with no pipe attached:
# started by a test, they would inherit ctest's output pipe, and ctest would
# wait on it for good. The server stays until `stop`, so no test ever starts
# one. Starts are serialised, as ctest runs tests side by side; nothing
# started keeps the lock. What the boot prints is kept beside the prefix and
# shown when it fails.
set -eu
action=$1
prefix=$2
export WINEPREFIX="$prefix" WINEDEBUG=-all,err+virtual

case "$action" in
  start)
    mkdir -p "$(dirname "$prefix")"
    exec 9>"$prefix.lock"
    flock 9
    if ! wineserver -k0 2>/dev/null; then
      mkdir -p "$prefix"
      # A server that started meanwhile serves the prefix as well.
      wineserver -p </dev/null >/dev/null 2>&1 9>&- || true
      # Without Wine's .NET and HTML engines, whose installers would ask.
      if ! WINEDLLOVERRIDES="mscoree,mshtml=" "$(dirname "$0")/wine_fixed_layout.sh" \
        wineboot -i </dev/null >"$prefix.log" 2>&1 9>&-; then
        cat "$prefix.log" >&2
        exit 1
      fi
    fi
    ;;
  stop)
    exec 9>"$prefix.lock"
    flock 9
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    rm -rf "$prefix" "$prefix.log"
    ;;
  *)
    echo "usage: $0 start|stop PREFIX" >&2
    exit 2
    ;;
esac
