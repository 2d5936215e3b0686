#!/bin/sh
# Stands in for the desktop's browser and mail program in the native tests: notes each address
# it is asked to open in $TESSALY_OPENED_URLS.
echo "$1" >> "$TESSALY_OPENED_URLS"
