#!/usr/bin/env bash
# Runs a command with a temporary folder of its own (TMPDIR) and fails when anything is left
# in it afterwards: every test cleans up what it makes.
#
#   tools/check_temp_clean.sh COMMAND [ARGUMENT...]
set -euo pipefail
temp=$(mktemp -d "${TMPDIR:-/tmp}/morilo-temp-check.XXXXXX")
# Open to every user, sticky, as /tmp is: a test may hand a folder to another user.
chmod 1777 "$temp"
status=0
TMPDIR=$temp "$@" || status=$?
left=$(find "$temp" -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort)
if [ -n "$left" ]; then
    echo "check_temp_clean.sh: \"$*\" left these in its temporary folder $temp:" >&2
    echo "$left" >&2
    exit 1
fi
rmdir "$temp"
exit "$status"
