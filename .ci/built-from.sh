#!/usr/bin/env bash
# Prints what the checkout builds from: the commit, with "-modified" where tracked files
# differ from it. A build writes it beside what it made; .ci/reproducible.sh --tested
# takes only a build whose stamp is the commit it checks.
set -euo pipefail
cd "$(dirname "$0")/.."
modified=""
[ -z "$(git status --porcelain --untracked-files=no 2>/dev/null)" ] || modified=-modified
echo "$(git rev-parse HEAD 2>/dev/null || echo unknown)$modified"
