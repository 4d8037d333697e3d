#!/bin/sh
# Runs a Wine command with the address space laid out as Wine expects:
#   wine_fixed_layout.sh COMMAND [ARGUMENTS...]
# This Wine has no preloader to hold its fixed Windows areas free before the
# loader starts, and the kernel starts the heap anywhere in a gigabyte above
# the loader. Now and then the heap covers the shared user data at
# 0x7ffe0000, and the program dies at once, before any of its own code runs,
# with "failed to map the shared user data". With the layout not randomised
# the heap starts just above the loader, far below that area. Where the
# layout cannot be fixed (a sandbox that refuses the personality), the
# command runs as it is.
if setarch -R true 2>/dev/null; then
  exec setarch -R "$@"
fi
exec "$@"
