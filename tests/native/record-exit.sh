#!/bin/sh
# Started by WebKitWebDriver in place of the window's test build: runs it with the driver's
# arguments, writes its process id to $TESSALY_EXIT_FILE.pid and its exit status, which the
# driver does not report, to $TESSALY_EXIT_FILE.
"$TESSALY_AUTOMATION_BIN" "$@" &
echo "$!" > "$TESSALY_EXIT_FILE.pid"
status=0
wait "$!" || status=$?
echo "$status" > "$TESSALY_EXIT_FILE"
exit "$status"
