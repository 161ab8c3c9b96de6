#!/usr/bin/env bash
# Installs what is missing, builds Zembrot (release) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target zembrot
exec build/release/bin/zembrot "$@"
