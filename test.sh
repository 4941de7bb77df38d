#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite; ends with CTest's summary.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
scripts/build
cd "${ORVEX_BUILD_DIR:-build}"
ctest --output-on-failure -j "$(nproc)" "$@"
