#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. Optional argument: the preset
# (default, release, asan); default is "default".
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
bash scripts/deps.sh
cmake --preset "$preset" -DZEMBROT_WERROR="${CI:+ON}" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
