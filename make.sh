#!/bin/sh
# Zintok's entry point on a fresh machine: installs what the build needs (make included), then
# runs make with the given targets, e.g. `./make.sh run` or `./make.sh test`.
set -e
cd "$(dirname "$0")"
scripts/install-deps
exec make "$@"
