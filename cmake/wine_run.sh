#!/bin/sh
# Runs a Windows program under Wine in the build's own prefix:
#   wine_run.sh PREFIX PROGRAM [ARGUMENTS...]
# The prefix is started first, with nothing attached, if it is not running.
set -eu
prefix=$1
shift
"$(dirname "$0")/wine_prefix.sh" start "$prefix"
# Wine's errors about the address space stay on: a program that died before
# it started says so.
export WINEPREFIX="$prefix" WINEDEBUG=-all,err+virtual
exec "$(dirname "$0")/wine_fixed_layout.sh" wine "$@"
