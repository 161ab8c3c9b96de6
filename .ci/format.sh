#!/usr/bin/env bash
# Checks that the product, test and bench sources are as .clang-format lays them out,
# with one pinned clang-format: 14, the one Debian 12 (CI's host) ships, since another
# version lays out some constructs differently. Prints each difference; exit status 1
# where there is one, 2 where clang-format 14 cannot be had.
#
#   .ci/format.sh            check
#   .ci/format.sh --fix      rewrite the files in place
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=clang-format-14
if ! command -v "$formatter" >/dev/null; then
    bash scripts/deps.sh "$formatter" || {
        echo "format: $formatter is not to be had on this release (Debian 12 ships it)" >&2
        exit 2
    }
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c')
if [ "${1:-}" = --fix ]; then
    "$formatter" -i "${files[@]}"
    exit 0
fi
if ! "$formatter" --dry-run --Werror "${files[@]}"; then
    echo "format: the files above differ from .clang-format's layout; .ci/format.sh --fix rewrites them" >&2
    exit 1
fi
echo "format: ${#files[@]} files as .clang-format lays them out"
