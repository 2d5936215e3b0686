#!/usr/bin/env bash
# Native window tests under Xvfb; filled in with the window shell.
echo "native window tests: none yet"
