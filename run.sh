#!/usr/bin/env bash
# Installs what is missing, builds, and starts the client on the bundled installation in dist/.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
scripts/build
exec scripts/start "$@"
