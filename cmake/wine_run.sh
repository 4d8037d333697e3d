#!/bin/sh
# Runs a Windows program under Wine in the build's own prefix:
#   wine_run.sh PREFIX PROGRAM [ARGUMENTS...]
# The prefix is started first, with nothing attached, if it is not running.
set -eu
prefix=$1
shift
"$(dirname "$0")/wine_prefix.sh" start "$prefix"
export WINEPREFIX="$prefix" WINEDEBUG=-all
exec wine "$@"
