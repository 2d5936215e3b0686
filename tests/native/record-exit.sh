#!/bin/sh
# Started by WebKitWebDriver in place of the window's test build: runs it with the driver's
# arguments and writes its exit status to $TESSALY_EXIT_FILE, which the driver does not report.
"$TESSALY_AUTOMATION_BIN" "$@"
status=$?
echo "$status" > "$TESSALY_EXIT_FILE"
exit "$status"
